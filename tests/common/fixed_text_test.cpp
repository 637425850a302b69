#include "common/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quenmar {
namespace {

TEST(FixedText, CutsToItsWidthAndClears) {
  FixedText<5> text(std::string_view("abcdefg"));
  EXPECT_EQ(text.view(), "abcd");
  EXPECT_STREQ(text.c_str(), "abcd");
  text.clear();  // an empty view has no data pointer: nothing may be copied from it
  EXPECT_TRUE(text.empty());
  EXPECT_STREQ(text.c_str(), "");
  text = std::string_view();
  EXPECT_EQ(text.size(), 0u);
}

}  // namespace
}  // namespace quenmar
