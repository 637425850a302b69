// The dump fields are built digit by digit for speed; they must read as the
// formatted print "0x%0*X " would write them, in both byte orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/dump_format.h"

namespace quenmar {
namespace {

std::string PrintedFields(const ByteReader& reader, std::size_t pos, std::size_t count,
                          unsigned size) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    pos = reader.ReadField(value, pos, size);
    char field[16];
    std::snprintf(field, sizeof field, "0x%0*X ", static_cast<int>(size * 2), value);
    text += field;
  }
  return text;
}

TEST(DumpFormat, FieldsEqualThePrintedFormInBothByteOrders) {
  std::vector<std::uint8_t> bytes(1031);
  std::uint32_t x = 0x12345678;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  bytes[0] = 0x00;
  bytes[1] = 0xFF;
  for (const std::uint32_t order : {kBigEndianFlag, kLittleEndianFlag}) {
    const ByteReader reader(bytes, order);
    for (const unsigned size : {1u, 2u, 4u}) {
      for (const std::size_t start : {0u, 1u, 3u}) {
        const std::size_t count = (bytes.size() - start) / size + 1;  // the last one overruns
        std::string text;
        const std::size_t end = FormatDumpValues(reader, text, start, count, size);
        EXPECT_EQ(end, start + count * size);
        EXPECT_EQ(text, PrintedFields(reader, start, count, size)) << "size " << size;
      }
    }
  }
}

}  // namespace
}  // namespace quenmar
