/*
 * Raw fields become hexadecimal text appended to the caller's string, and the position after them
 * is returned so that calls can be chained. DumpFieldLine builds on FormatDumpValues and adds the
 * label column before handing the line to the run.
 */
#include "common/dump_format.h"

#include <algorithm>

namespace quenmar {
namespace {

constexpr std::size_t kValueColumn = 20;
constexpr std::size_t kDumpLineWidth = 128;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::size_t FormatDumpValues(const ByteReader& reader, std::string& text, std::size_t pos,
                             std::size_t count, unsigned size) {
  if (size != 1 && size != 2 && size != 4) return pos;
  // Every attribute value of the walk passes through here, trace or not, so
  // the digits are made by hand rather than with a formatted print.
  const unsigned digits = size * 2;
  // The longest field takes 11 characters: the prefix, eight digits and the blank.
  char field[12] = {'0', 'x'};
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    pos = reader.ReadField(value, pos, size);
    // The highest digit comes first: for size 2, 0x1A2B is shifted by 12, 8, 4 and 0.
    for (unsigned d = 0; d < digits; ++d) field[2 + d] = kHexDigits[(value >> (4 * (digits - 1 - d))) & 0x0F];
    field[2 + digits] = ' ';
    text.append(field, 3 + digits);
  }
  return pos;
}

std::size_t HexBytesText(const ByteReader& reader, std::string& text, std::size_t pos,
                         std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++pos) {
    const std::uint8_t byte = reader.U8(pos);
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return pos;
}

void DumpFieldLine(RunContext& run, OutputFile* file, std::string_view label,
                   const ByteReader& reader, std::size_t pos, std::size_t count, unsigned size) {
  if (!run.tracing()) return;
  std::string line(kDumpLineWidth, ' ');
  line.replace(0, std::min(label.size(), kDumpLineWidth), label.substr(0, kDumpLineWidth));
  std::string values;
  FormatDumpValues(reader, values, pos, count, size);
  // Cutting the padded line here fixes the value column, so a label of 25 characters loses its
  // last five.
  line.resize(kValueColumn);
  line += values;
  line += '\n';
  run.TraceText(file, line);
}

}  // namespace quenmar
