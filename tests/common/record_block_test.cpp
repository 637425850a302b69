#include "common/record_block.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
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

// The same block's appenders without its cursor: the writer then writes
// every line piece by piece, as it does for any other collector.
class PieceByPiece {
 public:
  explicit PieceByPiece(CrLfText& block) : block_(block) {}
  PieceByPiece& Plain(std::string_view text) { return Pass(block_.Plain(text)); }
  PieceByPiece& Text(std::string_view text) { return Pass(block_.Text(text)); }
  PieceByPiece& Char(char c) { return Pass(block_.Char(c)); }
  PieceByPiece& Hex(std::uint32_t value) { return Pass(block_.Hex(value)); }
  PieceByPiece& Signed(std::int32_t value) { return Pass(block_.Signed(value)); }
  PieceByPiece& EndLine() { return Pass(block_.EndLine()); }
  std::string_view view() const { return block_.view(); }

 private:
  PieceByPiece& Pass(CrLfText&) { return *this; }
  CrLfText& block_;
};

struct RandomRecord {
  std::string name;
  std::uint32_t location = 0;
  std::int32_t nest = 0;
  std::string words;
  ArrayDimensions ele{};
  RecordSizes sizes;
  std::string regn;
};

std::string RandomText(std::mt19937& random, std::size_t longest) {
  static constexpr char kChars[] = "ab_Z9\n\0 [";
  std::string text(random() % (longest + 1), 'x');
  for (char& c : text) c = kChars[random() % (sizeof kChars - 1)];
  return text;
}

std::int32_t RandomNumber(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return static_cast<std::int32_t>(random() % 10);
    case 1: return -static_cast<std::int32_t>(random() % 100000);
    case 2: return std::numeric_limits<std::int32_t>::min();
    default: return static_cast<std::int32_t>(random());
  }
}

RandomRecord MakeRandomRecord(std::mt19937& random) {
  RandomRecord r;
  r.name = RandomText(random, random() % 8 == 0 ? 400 : 20);
  r.location = static_cast<std::uint32_t>(random());
  r.nest = RandomNumber(random);
  r.words = random() % 2 == 0 ? "ARRAY STRUCT " : "SIMPLE ";
  for (std::int32_t& slot : r.ele) slot = RandomNumber(random);
  r.sizes = {.kind = static_cast<std::uint32_t>(random()) & (kKindBit | kKindStruct),
             .bit_off = static_cast<std::uint32_t>(random()),
             .bit_size = static_cast<std::uint32_t>(random() % 33),
             .one_byte = RandomNumber(random),
             .total_byte = RandomNumber(random),
             .struct_len = static_cast<std::uint32_t>(random())};
  r.regn = RandomText(random, 31);
  return r;
}

template <class Lines>
void WriteRandomRecord(Lines& lines, const RandomRecord& r, int index) {
  RecordBlockWriter<Lines> out(lines);
  out.Index(index);
  out.Decimal("+ nest[", r.nest);
  out.Text("+ name[", r.name);
  out.Hex("+ location[", r.location);
  out.Words("+ kind[", r.words);
  out.Elements(r.ele);
  out.Sizes(r.sizes);
  out.Register({r.regn, r.location, r.nest, r.ele[1]});
  out.Close();
}

// Lines written through the cursor are the lines the appenders write, also
// where the block runs out of room inside a line and cuts it.
TEST(RecordBlockWriter, CursorLinesAreThePieceByPieceLines) {
  std::mt19937 random(36);
  for (int round = 0; round < 3000; ++round) {
    const RandomRecord record = MakeRandomRecord(random);
    // Most blocks start nearly full, so that every line meets the end.
    const std::size_t filled = round % 5 == 0 ? random() % CrLfText::kCapacity
                                              : CrLfText::kCapacity - random() % 900;
    const std::string filler(filled, '.');
    CrLfText through_cursor;
    through_cursor.Plain(filler);
    CrLfText by_pieces_block;
    by_pieces_block.Plain(filler);
    PieceByPiece by_pieces(by_pieces_block);
    WriteRandomRecord(through_cursor, record, round);
    WriteRandomRecord(by_pieces, record, round);
    ASSERT_EQ(through_cursor.view(), by_pieces.view()) << "round " << round << ", filled " << filled;
  }
}

}  // namespace
}  // namespace quenmar
