/*
 * Pins the exact text that RecordBlockWriter appends to a CrLfText block. The field cases go
 * through Written, which gives each call a fresh block; expected texts are spelled with plain line
 * feeds and passed through Crlf, since the block holds CR LF ends. Size lines and digit positions
 * are checked on blocks built in the tests themselves.
 */
#include "common/record_block.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;

// Takes a plain function pointer, so the lambdas in the table must capture nothing. The view is
// copied into a string because the block ends with this call.
std::string Written(void (*write)(RecordBlockWriter<>&)) {
  CrLfText block;
  RecordBlockWriter<> out(block);
  write(out);
  return std::string(block.view());
}

TEST(RecordBlockWriter, FieldLines) {
  const struct {
    const char* what;
    void (*write)(RecordBlockWriter<>&);
    const char* expected;
  } cases[] = {
      {"index", [](RecordBlockWriter<>& out) { out.Index(-3); }, ": index[-3]\n"},
      {"hex", [](RecordBlockWriter<>& out) { out.Hex("+ location[", 0xFFFF00A0u); },
       "+ location[0xFFFF00A0]\n"},
      {"decimal", [](RecordBlockWriter<>& out) { out.Decimal("+ nest[", -2147483647 - 1); },
       "+ nest[-2147483648]\n"},
      {"text up to a zero byte",
       [](RecordBlockWriter<>& out) { out.Text("+ name[", std::string_view("ab\0cd", 5)); },
       "+ name[ab]\n"},
      {"text with a line feed", [](RecordBlockWriter<>& out) { out.Text("+ name[", "a\nb"); },
       "+ name[a\nb]\n"},
      {"words", [](RecordBlockWriter<>& out) { out.Words("+ kind[", "ARRAY STRUCT "); },
       "+ kind[ARRAY STRUCT ]\n"},
      {"every dimension slot",
       [](RecordBlockWriter<>& out) { out.Elements({2, 3, 4, 0, 0, 0, -1}); },
       "+ ele[2 3 4 0 0 0 -1]\n"},
      {"register", [](RecordBlockWriter<>& out) { out.Register({"R6", 0x56, -4, 2}); },
       "+ regn[R6]\n+ regcode[0x56]\n+ regop1[-4]\n+ regop2[2]\n"},
      {"close", [](RecordBlockWriter<>& out) { out.Close(); }, "=\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.write), Crlf(c.expected)) << c.what;
}

// The bit kind replaces the one_byte and total_byte lines by bit_off and bit_size; the struct kind
// adds struct_len after whichever pair was written.
TEST(RecordBlockWriter, SizeLinesByKind) {
  const struct {
    std::uint32_t kind;
    const char* expected;
  } cases[] = {
      {0, "+ one_byte[4]\n+ total_byte[24]\n"},
      {kKindArray | kKindPointer, "+ one_byte[4]\n+ total_byte[24]\n"},
      {kKindStruct, "+ one_byte[4]\n+ total_byte[24]\n+ struct_len[12]\n"},
      {kKindBit, "+ bit_off[0x3]\n+ bit_size[0x5]\n"},
      {kKindBit | kKindStruct, "+ bit_off[0x3]\n+ bit_size[0x5]\n+ struct_len[12]\n"},
  };
  for (const auto& c : cases) {
    CrLfText block;
    RecordBlockWriter<> out(block);
    out.Sizes({.kind = c.kind,
               .bit_off = 3,
               .bit_size = 5,
               .one_byte = 4,
               .total_byte = 24,
               .struct_len = 12});
    EXPECT_EQ(block.view(), Crlf(c.expected)) << c.kind;
  }
}

// The span counts from the start of the block, not of the line, so an index line comes first to
// make the two differ: 12 bytes of index line and 9 of label put begin at 21 and end at 24. The
// sign is part of the span.
TEST(RecordBlockWriter, DecimalAtGivesThePlaceOfItsDigits) {
  CrLfText block;
  RecordBlockWriter<> out(block);
  out.Index(1);
  const DigitSpan digits = out.DecimalAt("+ mebtop[", -17);
  EXPECT_EQ(block.view().substr(digits.begin, digits.end - digits.begin), "-17");
  EXPECT_EQ(block.view().substr(digits.end), "]\r\n");
}

}  // namespace
}  // namespace quenmar
