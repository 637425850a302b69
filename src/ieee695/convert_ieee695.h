#pragma once
#include <string>

#include "common/byte_reader.h"
#include "common/run_context.h"

namespace quenmar::ieee695 {

/// Converts an IEEE-695 image: creates and writes the line work file and the
/// symbol file. False when the content is not what the format allows.
bool ConvertIeee695(RunContext& run, const ByteReader& reader, const std::string& line_work_path,
                    const std::string& symbol_path);

}  // namespace quenmar::ieee695
