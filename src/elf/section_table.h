#pragma once
#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "elf/elf_file.h"

namespace quenmar::elf {

/// The first pass of an ELF run: sets the reader's byte order from EI_DATA,
/// keeps the header and section table, finds the DWARF and symbol sections
/// and writes "/Dwarf-Version[%d]" into the symbol file. False when the file
/// is refused; the later passes then find nothing to convert.
bool GetSection(RunContext& run, ByteReader& reader, ElfFile& elf, OutputFile& symbol_file);

}  // namespace quenmar::elf
