#include "common/dump_format.h"

#include <algorithm>
#include <cstdio>

namespace quenmar {
namespace {

constexpr std::size_t kValueColumn = 20;
constexpr std::size_t kDumpLineWidth = 128;

}  // namespace

std::size_t FormatDumpValues(const ByteReader& reader, std::string& text, std::size_t pos,
                             std::size_t count, unsigned size) {
  if (size != 1 && size != 2 && size != 4) return pos;
  char field[16];
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    pos = reader.ReadField(value, pos, size);
    std::snprintf(field, sizeof field, "0x%0*X ", static_cast<int>(size * 2), value);
    text += field;
  }
  return pos;
}

std::size_t HexBytesText(const ByteReader& reader, std::string& text, std::size_t pos,
                         std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; ++i, ++pos) {
    const std::uint8_t byte = reader.U8(pos);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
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
  line.resize(kValueColumn);
  line += values;
  line += '\n';
  run.TraceText(file, line);
}

}  // namespace quenmar
