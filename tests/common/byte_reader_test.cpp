#include "common/byte_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "common/dump_format.h"

namespace quenmar {
namespace {

ByteReader Over(const std::vector<std::uint8_t>& bytes, std::uint32_t order = kBigEndianFlag) {
  return ByteReader(bytes, order);
}

TEST(ByteReader, FixedFieldsFollowTheByteOrderFlag) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4};
  struct Case {
    std::uint32_t order;
    std::uint32_t u16, u32;
    std::uint64_t u64;
  };
  const Case cases[] = {
      {2, 0x1234, 0x12345678, 0x1234567801020304ull},
      {1, 0x3412, 0x78563412, 0x0403020178563412ull},
      {0, 0x3412, 0x78563412, 0x0403020178563412ull},  // anything but 2 is little-endian
      {3, 0x3412, 0x78563412, 0x0403020178563412ull},
  };
  for (const Case& c : cases) {
    const ByteReader reader = Over(bytes, c.order);
    // ReadU16 fills only the low half of its 32-bit target, so the comparison with the whole
    // variable needs a zero start.
    std::uint32_t u16 = 0, u32 = 0;
    std::uint64_t u64 = 0;
    EXPECT_EQ(reader.ReadU16(u16, 0), 2u);
    EXPECT_EQ(reader.ReadU32(u32, 0), 4u);
    EXPECT_EQ(reader.ReadU64(u64, 0), 8u);
    EXPECT_EQ(u16, c.u16) << c.order;
    EXPECT_EQ(u32, c.u32) << c.order;
    EXPECT_EQ(u64, c.u64) << c.order;
  }
}

TEST(ByteReader, PartialWritesAndOddSizes) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56};
  const ByteReader reader = Over(bytes);
  std::uint32_t dest = 0xAAAA0000;
  reader.ReadU16(dest, 0);
  EXPECT_EQ(dest, 0xAAAA1234u);  // high half kept

  // The pattern is set again before each read so that bytes the read must leave alone stay
  // visible.
  dest = 0xAABBCCDD;
  EXPECT_EQ(reader.ReadField(dest, 1, 1), 2u);
  EXPECT_EQ(dest, 0xAABBCC34u);  // only the low byte
  dest = 0xAABBCCDD;
  EXPECT_EQ(reader.ReadField(dest, 2, 0), 2u);  // size 0 reads a byte, does not advance
  EXPECT_EQ(dest, 0xAABBCC56u);
  dest = 7;
  EXPECT_EQ(reader.ReadField(dest, 0, 3), 3u);  // size 3 stores nothing
  EXPECT_EQ(dest, 7u);
}

TEST(ByteReader, Leb128) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t unsigned_value;
    std::int32_t signed_value;
    std::size_t next;
  };
  // The first case adds up as 0x65 + (0x0E << 7) + (0x26 << 14) = 101 + 1792 + 622592. Bit 6 of
  // the last byte is the sign: 80 7F is 16256 unsigned, and 16256 - 16384 = -128 signed. In the
  // last case that bit is clear, yet the five bytes fill all 32 bits, which read as -1.
  const Case cases[] = {
      {{0xE5, 0x8E, 0x26}, 624485, 624485, 3},
      {{0x7F}, 127, -1, 1},
      {{0x80, 0x7F}, 16256, -128, 2},
      {{0x02}, 2, 2, 1},
      // The sixth byte's bits land at bit 3 and up: the shift runs modulo 32.
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1u << 3, 1 << 3, 6},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, -1, 5},
  };
  for (const Case& c : cases) {
    const ByteReader reader = Over(c.bytes);
    std::uint32_t u = 0;
    std::int32_t s = 0;
    EXPECT_EQ(reader.ReadULEB128(u, 0), c.next);
    EXPECT_EQ(reader.ReadSLEB128(s, 0), c.next);
    EXPECT_EQ(u, c.unsigned_value);
    EXPECT_EQ(s, c.signed_value);
  }
}

TEST(ByteReader, ReadsPastTheEndYieldZero) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34};
  const ByteReader reader = Over(bytes);
  std::uint32_t value = 0xFFFFFFFF;
  EXPECT_EQ(reader.ReadU32(value, 0), 4u);
  // The two missing bytes count as zeros in the low half, because the order is big-endian.
  EXPECT_EQ(value, 0x12340000u);

  const std::vector<std::uint8_t> unterminated = {0x80, 0x80};
  const ByteReader leb = Over(unterminated);
  EXPECT_EQ(leb.ReadULEB128(value, 0), 2u);  // stops at the end of the image
  // A start beyond the data consumes nothing, so the position comes back unchanged.
  EXPECT_EQ(leb.ReadULEB128(value, 1000), 1000u);
}

// Texts are searched eight bytes at a time: every start, limit and place of
// the zero byte (bytes of 0x80 and 0x01 among them, which a word test could
// take for one) ends where a search byte by byte ends.
TEST(ByteReader, TextsEndAtTheirFirstZeroByte) {
  std::mt19937 random(8);
  const std::uint8_t kBytes[] = {0, 1, 0x7F, 0x80, 0x81, 0xFF, 'a'};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes(random() % 40);
    // Every third image holds no zero byte; the others one byte in eight.
    for (std::uint8_t& b : bytes) {
      b = round % 3 != 0 && random() % 8 == 0 ? 0 : kBytes[1 + random() % 6];
    }
    const ByteReader reader = Over(bytes);
    for (std::size_t pos = 0; pos <= bytes.size() + 1; ++pos) {
      for (const std::size_t limit : {pos + 3, pos + 9, bytes.size(), SIZE_MAX}) {
        std::size_t end = pos;
        while (end < std::min(limit, bytes.size()) && bytes[end] != 0) ++end;
        const std::string_view text = reader.CString(pos, limit);
        ASSERT_EQ(text.size(), pos < bytes.size() ? end - pos : 0) << round << " " << pos;
        if (!text.empty()) {
          ASSERT_EQ(static_cast<const void*>(text.data()), bytes.data() + pos);
        }
      }
    }
  }
}

TEST(ByteReader, StringsAndAreasStayInsideTheImage) {
  const std::vector<std::uint8_t> bytes = {'a', 'b', 0, 'c', 'd'};
  const ByteReader reader = Over(bytes);
  EXPECT_EQ(reader.CString(0), "ab");
  EXPECT_EQ(reader.CString(3), "cd");  // no terminator: ends with the image
  EXPECT_EQ(reader.CString(0, 1), "a");
  EXPECT_EQ(reader.CString(9), "");
  // The request for 100 bytes is cut to the two that remain from position 3.
  EXPECT_EQ(reader.Bytes(3, 100).size(), 2u);
  EXPECT_TRUE(reader.Contains(0, 5));
  EXPECT_FALSE(reader.Contains(1, 5));
  // 1 + SIZE_MAX wraps to 0, so a check that compared the plain sum with the size would accept
  // this range.
  EXPECT_FALSE(reader.Contains(1, SIZE_MAX));
  // The same wrap would give an end of 1, before the start; the clamp must give the image size.
  EXPECT_EQ(reader.ClampEnd(2, SIZE_MAX), 5u);
}

TEST(DumpFormat, ValueFieldsAndHexBytes) {
  const std::vector<std::uint8_t> bytes = {0, 0, 0, 0x10, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0x7F};
  const ByteReader reader = Over(bytes);
  std::string text;
  EXPECT_EQ(FormatDumpValues(reader, text, 0, 3, 4), 12u);
  // The third field takes bytes 8 to 11, 00 00 FF FF, and keeps its leading zeros.
  EXPECT_EQ(text, "0x00000010 0x00000001 0x0000FFFF ");
  text.clear();
  EXPECT_EQ(FormatDumpValues(reader, text, 12, 1, 1), 13u);
  EXPECT_EQ(text, "0x7F ");
  text.clear();
  EXPECT_EQ(FormatDumpValues(reader, text, 12, 1, 3), 12u);  // other sizes: nothing
  EXPECT_EQ(text, "");
  // Plain hex has neither prefix nor blanks; the result is again the position after the last byte,
  // 9 + 4.
  EXPECT_EQ(HexBytesText(reader, text, 9, 4), 13u);
  EXPECT_EQ(text, "00FFFF7F");
}

TEST(DumpFormat, DumpLinePlacesValuesAtColumnTwenty) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34};
  const ByteReader reader = Over(bytes);
  ConvertOptions options;
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);
  OutputFile file;
  file.CreateInMemory();

  DumpFieldLine(run, &file, "/e_type", reader, 0, 1, 2);
  EXPECT_EQ(console, "");  // -d off: nothing anywhere
  EXPECT_EQ(file.contents(), "");

  // The run was built while the switch was off, so the lines expected below appear only if it sees
  // this later change.
  options.dump = kOn;
  DumpFieldLine(run, &file, "/e_type", reader, 0, 1, 2);
  DumpFieldLine(run, &file, "/a_label_longer_than_twenty", reader, 0, 1, 1);
  DumpFieldLine(run, &file, "/none", reader, 0, 0, 1);
  // The label is padded or cut to 20 characters, so a long one runs straight into its value. A
  // count of 0 still writes the label and the line end.
  const std::string expected =
      "/e_type             0x1234 \n"
      "/a_label_longer_than0x12 \n"
      "/none               \n";
  EXPECT_EQ(console, expected);
  // The file holds the same lines as the console, but each ends in a carriage return and line
  // feed.
  EXPECT_EQ(file.contents(), "/e_type             0x1234 \r\n"
                             "/a_label_longer_than0x12 \r\n"
                             "/none               \r\n");
}

}  // namespace
}  // namespace quenmar
