// Fragment framing: checksums, records of several fragments, records larger
// than one buffer, and fragments the image cannot hold.
#include "sysrof/sysrof_record.h"

#include <gtest/gtest.h>

#include "support/sysrof_builder.h"

namespace quenmar::sysrof {
namespace {

using testing::SysrofBuilder;

// Checks how ReadSysrofRecord joins fragments into one record and how it reports damaged framing.
// SysrofBuilder lays out the bytes, a ByteReader wraps them, and the reader returns status, type
// and the offset of the next record while filling the caller's vector. That offset is fed back in
// to read the following record. Data supplies a predictable payload, so lost or misplaced bytes
// show up in the comparison.
std::vector<std::uint8_t> Data(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  // The cast wraps at 256: index 36 gives 255 and index 37 gives 6. As 7 is odd, the pattern
  // repeats only after 256 bytes.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return data;
}

TEST(SysrofRecord, FragmentsAreJoinedAndTheLastGivesTheType) {
  const auto data = Data(40);
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
    std::uint8_t leading_type;
  };
  const Case cases[] = {
      {"one fragment", {40}, 0},
      {"three fragments", {10, 25, 5}, 0x12},  // leading type bytes are not the type
      {"empty middle fragment", {20, 0, 20}, 0},
  };
  for (const Case& c : cases) {
    SysrofBuilder image;
    image.RecordInFragments(0x38, data, c.sizes, c.leading_type).Record(0x04, {1});
    std::vector<std::uint8_t> read_data;
    const ByteReader reader(image.bytes());
    const RecordRead read = ReadSysrofRecord(reader, 0, read_data);
    EXPECT_EQ(read.status, RecordStatus::kComplete) << c.what;
    EXPECT_EQ(read.type, 0x38) << c.what;
    // Type, length and checksum cost three bytes per fragment, even an empty one: 43 for one
    // fragment, 49 for three.
    EXPECT_EQ(read.next, 40 + 3 * c.sizes.size()) << c.what;
    EXPECT_EQ(read_data, data) << c.what;
    // Passes the vector still holding 40 bytes; the result must be the single new byte, so a read
    // replaces old content instead of appending.
    const RecordRead second = ReadSysrofRecord(reader, read.next, read_data);
    EXPECT_EQ(second.type, 0x04) << c.what;
    EXPECT_EQ(read_data, std::vector<std::uint8_t>{1}) << c.what;
    EXPECT_EQ(second.next, image.bytes().size()) << c.what;
  }
}

TEST(SysrofRecord, FramingFaults) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    RecordStatus expected;
  };
  const auto good = SysrofBuilder().Record(0x34, Data(5)).bytes();
  // A sound fragment sums to 0xFF in its low byte. The length counts the three framing bytes, so 3
  // is the smallest valid value. The short cases still add up, as in 0x84 + 0x02 + 0x79 = 0xFF,
  // which leaves the length as their one fault. The top bit of the type marks the last fragment;
  // 0x00 lacks it, so the data ends too early.
  const Case cases[] = {
      {"sum 0xFE", SysrofBuilder().Fragment(0x84, Data(5), -1).bytes(), RecordStatus::kBadChecksum},
      {"sum 0x00", SysrofBuilder().Fragment(0x84, Data(5), +1).bytes(), RecordStatus::kBadChecksum},
      {"bad second fragment",
       SysrofBuilder().Fragment(0x00, Data(3)).Fragment(0x84, Data(3), 9).bytes(),
       RecordStatus::kBadChecksum},
      {"length 0", {0x84, 0x00, 0x7B}, RecordStatus::kShortFragment},
      {"length 1", {0x84, 0x01, 0x7A}, RecordStatus::kShortFragment},
      {"length 2", {0x84, 0x02, 0x79}, RecordStatus::kShortFragment},
      {"length 3 holds no data", {0x84, 0x03, 0x78}, RecordStatus::kComplete},
      {"type byte only", {0x84}, RecordStatus::kCutOff},
      {"length beyond the image", {good.begin(), good.end() - 1}, RecordStatus::kCutOff},
      {"last fragment missing", SysrofBuilder().Fragment(0x00, Data(3)).bytes(),
       RecordStatus::kCutOff},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data;
    EXPECT_EQ(ReadSysrofRecord(ByteReader(c.bytes), 0, data).status, c.expected) << c.what;
  }
}

// Real line records run past 262,000 bytes; every byte must come through.
TEST(SysrofRecord, RecordsLargerThanTheBufferComeWhole) {
  // Four buffers and four bytes more, so the payload has to pass the buffer size several times.
  const auto data = Data(kRecordBufferBytes * 4 + 4);
  SysrofBuilder image;
  image.Record(0x38, data, 240);
  std::vector<std::uint8_t> read_data;
  const RecordRead read = ReadSysrofRecord(ByteReader(image.bytes()), 0, read_data);
  EXPECT_EQ(read.status, RecordStatus::kComplete);
  EXPECT_EQ(read.next, image.bytes().size());
  EXPECT_EQ(read_data, data);
}

}  // namespace
}  // namespace quenmar::sysrof
