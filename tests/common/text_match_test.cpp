#include "common/text_match.h"

#include <gtest/gtest.h>

namespace quenmar {
namespace {

struct MatchCase {
  const char* text;
  const char* pattern;
  bool matches;
};

TEST(MatchTypeName, WholePatternFollowedByWordEnd) {
  const MatchCase cases[] = {
      {"unsigned long", "unsigned long", true},
      {"UNSIGNED LONG", "unsigned long", true},       // letter case ignored
      {"unsigned long long", "unsigned long", true},  // a blank ends the word
      {"unsigned longer", "unsigned long", false},    // a letter does not
      {"unsigned lon", "unsigned long", false},       // text shorter than the pattern
      {"long\n", "long", true},                       // a control character ends it
      {"long\x81\x40", "long", true},                 // so does a byte of 0x80 and above
      {"long_t", "long", false},
      {"", "", true},
      {"int", "", false},                             // 'i' follows the empty pattern
      {" int", "", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchTypeName(c.text, c.pattern), c.matches) << c.text << " / " << c.pattern;
  }
}

TEST(BaseName, PartAfterLastSeparator) {
  EXPECT_EQ(BaseName("C:\\work\\src\\main.c"), "main.c");
  EXPECT_EQ(BaseName("/home/user/main.c"), "main.c");
  EXPECT_EQ(BaseName("C:main.c"), "main.c");
  EXPECT_EQ(BaseName("dir\\sub/file.c"), "file.c");
  EXPECT_EQ(BaseName("main.c"), "main.c");
  EXPECT_EQ(BaseName("dir\\"), "");
}

}  // namespace
}  // namespace quenmar
