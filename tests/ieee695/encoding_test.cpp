// Numbers, names and record codes of the accepted IEEE-695 subset, the forms
// outside it, and reads cut by the end of the image.
#include "ieee695/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ieee695/record_codes.h"
#include "support/ieee695_builder.h"

namespace quenmar::ieee695 {
namespace {

using namespace std::string_literals;
using testing::Ieee695Builder;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// `consumed` is the cursor position after the read. It is compared only when `ended` is false, so
// the zeros in the cut rows are fillers.
struct NumberCase {
  const char* what;
  std::string bytes;
  std::uint32_t value;
  std::size_t consumed;
  bool ended;
};

TEST(IeeeEncoding, Numbers) {
  // A form that is not accepted yields 0 and still moves the cursor, by one byte, or by two when
  // the byte leads a record code. This keeps a caller's loop advancing over unknown data. Padded
  // width keeps 7 in four bytes, so five bytes are consumed with the form byte.
  const NumberCase cases[] = {
      {"short form", "\x05", 5, 1, false},
      {"0x80 is zero", "\x80", 0, 1, false},
      {"two bytes", "\x82\x12\x34", 0x1234, 3, false},
      {"one byte", Ieee695Builder::Number(0xEF), 0xEF, 2, false},
      {"three bytes", Ieee695Builder::Number(0xFE0356), 0xFE0356, 4, false},
      {"four bytes", Ieee695Builder::Number(0xFFFFFFFC), 0xFFFFFFFC, 5, false},
      {"padded width", Ieee695Builder::NumberOfWidth(7, 4), 7, 5, false},
      {"five-byte form is not taken", "\x85\x01\x02\x03\x04\x05", 0, 1, false},
      {"record code lead takes its second byte", "\xF8\x01\x00", 0, 2, false},
      {"name form is not a number", "\xDE\x03" "abc", 0, 1, false},
      {"cut after the form byte", "\x82\x12", 0, 0, true},
      {"empty", "", 0, 0, true},
  };
  for (const NumberCase& c : cases) {
    const auto bytes = Bytes(c.bytes);
    const ByteReader reader(bytes);
    Cursor cursor(reader, 0);
    // A cut number also reads as 0, so only ended() tells it apart from a real zero.
    EXPECT_EQ(ReadNumber(cursor), c.value) << c.what;
    EXPECT_EQ(cursor.ended(), c.ended) << c.what;
    if (!c.ended) {
      EXPECT_EQ(cursor.position(), c.consumed) << c.what;
    }
  }
}

struct NameCase {
  const char* what;
  std::string bytes;
  std::string name;
  std::size_t consumed;
  bool ended;
};

TEST(IeeeEncoding, Names) {
  const std::string long300(300, 'q');
  // The s suffix keeps zero bytes that would otherwise end the literal. The split literals stop a
  // hex escape from swallowing the letters a, b and c, which are hex digits too. The long name
  // consumes 303 bytes, one form byte, two length bytes and all 300 characters, though 255 are
  // kept; stopping at 255 would make the next read start inside the name. A name whose characters
  // are cut comes back empty, not shortened.
  const NameCase cases[] = {
      {"short form", "\x04M16C", "M16C", 5, false},
      {"empty", "\x00"s, "", 1, false},
      {"one length byte", "\xDE\x03" "abc", "abc", 5, false},
      {"two length bytes", "\xDF\x00\x02" "ab"s, "ab", 5, false},
      {"300 characters keep 255", Ieee695Builder::Name(long300), std::string(255, 'q'), 303, false},
      {"number form passed over", "\x82\x12\x34", "", 3, false},
      {"unknown form alone", "\x90" "abc", "", 1, false},
      {"record code lead with its second byte", "\xF1\xCE\x05", "", 2, false},
      {"characters run past the end", "\x05" "ab", "", 0, true},
      {"length cut", "\xDF\x01", "", 0, true},
  };
  for (const NameCase& c : cases) {
    const auto bytes = Bytes(c.bytes);
    const ByteReader reader(bytes);
    Cursor cursor(reader, 0);
    EXPECT_EQ(ReadName(cursor).view(), c.name) << c.what;
    EXPECT_EQ(cursor.ended(), c.ended) << c.what;
    if (!c.ended) {
      EXPECT_EQ(cursor.position(), c.consumed) << c.what;
    }
  }
}

// One-byte and two-byte codes are mixed without separators, so one read of the wrong width would
// throw off all the following ones. The five whole codes take 8 bytes.
TEST(IeeeEncoding, RecordCodes) {
  const auto bytes = Bytes(Ieee695Builder::Code(kCodeMB) + Ieee695Builder::Code(kCodeASW) +
                           Ieee695Builder::Code(kCodeATN) + Ieee695Builder::Code(kCodeBB10) +
                           Ieee695Builder::Code(kCodeBE) + "\xF8");
  const ByteReader reader(bytes);
  Cursor cursor(reader, 0);
  EXPECT_EQ(ReadRecordCode(cursor), kCodeMB);
  EXPECT_EQ(ReadRecordCode(cursor), kCodeASW);
  EXPECT_EQ(ReadRecordCode(cursor), kCodeATN);
  EXPECT_EQ(ReadRecordCode(cursor), kCodeBB10);
  EXPECT_EQ(ReadRecordCode(cursor), kCodeBE);
  EXPECT_EQ(cursor.position(), 8u);
  EXPECT_EQ(ReadRecordCode(cursor), kCodeNone);  // a BB code cut after its first byte
  EXPECT_TRUE(cursor.ended());
}

TEST(IeeeEncoding, AnEndedCursorReadsNothingMore) {
  const auto bytes = Bytes("\x82\x12");
  const ByteReader reader(bytes);
  Cursor cursor(reader, 0);
  // The form byte asks for two bytes and only one follows, so this read ends the cursor.
  ReadNumber(cursor);
  ASSERT_TRUE(cursor.ended());
  const std::size_t stopped_at = cursor.position();
  EXPECT_EQ(cursor.Byte(), 0);
  // Byte gives 0 at the end, which could also be data; -1 from PeekByte cannot be.
  EXPECT_EQ(cursor.PeekByte(), -1);
  cursor.Skip(1);
  EXPECT_EQ(cursor.position(), stopped_at);
  // A start beyond the image (a part offset outside the file) ends at once.
  EXPECT_TRUE(Cursor(reader, 3).ended());
  // A start exactly at the end is still valid. The cursor ends with the first read that finds no
  // byte, as in the "empty" rows above.
  EXPECT_FALSE(Cursor(reader, 2).ended());
}

}  // namespace
}  // namespace quenmar::ieee695
