// The reading of S-record files that the objcopy cross-check rests on: what
// it takes for image bytes and what it refuses.
#include "support/image_bytes.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace quenmar::testing {
namespace {

TEST(ImageBytes, DataRecordsByAddress) {
  struct Case {
    const char* what;
    std::string text;
    ImageBytes bytes;
  };
  const Case cases[] = {
      {"S1", "S1061000010203E3\n", {{0x1000, 1}, {0x1001, 2}, {0x1002, 3}}},
      {"S2", "S205010000AA4F\n", {{0x10000, 0xAA}}},
      {"S3", "S30601000000AA4E\n", {{0x1000000, 0xAA}}},
      {"S3 at the top of memory", "S306FFFFFFFFAA53", {{0xFFFFFFFF, 0xAA}}},
      {"header and termination records hold no image bytes",
       "S00E000070726F67202020206D6F7469\nS9031000EC\nS804010000FA\nS70501000000F9\n"
       "S5030001FB\n",
       {}},
      {"CR LF line ends, lower-case digits", "S1061000010203e3\r\nS104FFFFaa53\r\n",
       {{0x1000, 1}, {0x1001, 2}, {0x1002, 3}, {0xFFFF, 0xAA}}},
      {"a later record replaces an earlier byte", "S1061000010203E3\nS1041001BB2F\n",
       {{0x1000, 1}, {0x1001, 0xBB}, {0x1002, 3}}},
      {"an empty data record", "S1031000EC\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSRecordBytes(c.text), c.bytes) << c.what;
  }
}

TEST(ImageBytes, MalformedRecordsFailAndAreLeftOut) {
  const char* const lines[] = {
      "S1061000010203E4",  // checksum
      "S1071000010203E3",  // count says one byte more
      "S1051000010203E3",  // count says one byte less
      "S10610000102G3E3",  // not a hexadecimal digit
      "S1061000010203E",   // odd number of digits
      "S4061000010203E3",  // no such type
      "X1061000010203E3",  // not a record
      "S10212EB",          // too short for its address
      "S1",
  };
  for (const char* line : lines) {
    ImageBytes bytes;
    EXPECT_NONFATAL_FAILURE(bytes = ReadSRecordBytes(std::string(line) + "\nS1041001BB2F\n"),
                            "not a whole record");
    EXPECT_EQ(bytes, (ImageBytes{{0x1001, 0xBB}})) << line;
  }
}

}  // namespace
}  // namespace quenmar::testing
