#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "common/byte_reader.h"
#include "common/run_context.h"

namespace quenmar {

/// Appends `count` value fields of `size` bytes (1, 2 or 4) read from `pos`:
/// "0x" and 2, 4 or 8 uppercase hexadecimal digits and a blank each. Returns
/// `pos` advanced by count x size; any other size writes nothing and stays.
std::size_t FormatDumpValues(const ByteReader& reader, std::string& text, std::size_t pos,
                             std::size_t count, unsigned size);

/// Appends two uppercase hexadecimal digits per byte, no separator; returns
/// the position after the last byte read.
std::size_t HexBytesText(const ByteReader& reader, std::string& text, std::size_t pos,
                         std::size_t count);

/// The -d dump line of one raw field: the label at column 0, the value fields
/// from column 20, then "\n", handed to TraceText. Nothing with -d off.
void DumpFieldLine(RunContext& run, OutputFile* file, std::string_view label,
                   const ByteReader& reader, std::size_t pos, std::size_t count, unsigned size);

}  // namespace quenmar
