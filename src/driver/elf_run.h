#pragma once
#include "common/byte_reader.h"
#include "common/run_context.h"
#include "driver/output_names.h"

namespace quenmar {

/// The ELF sequence: opens the line work file and the symbol file with their
/// headers, runs the passes in order with their progress messages, writes the
/// member file and S-records, closes everything, and builds the line file
/// from the line work file (its version line shows the DWARF version as it
/// stands after the walk); when the line work file or the symbol file cannot
/// be created, no line file is made. The line work file stays for the caller
/// to remove.
void RunElfSequence(RunContext& run, ByteReader& reader, const OutputFileSet& names);

}  // namespace quenmar
