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

// Emptying and copying records touch a text's characters only: that needs
// every byte past the text to be zero, whatever was stored before.
TEST(FixedText, BytesPastTheTextStayZero) {
  FixedText<16> text;
  for (const std::string_view value : {"a long text here", "short", "", "mid length", "x"}) {
    text = value;
    const char* bytes = text.c_str();
    for (std::size_t i = text.size(); i < 16; ++i) EXPECT_EQ(bytes[i], '\0') << value << " " << i;
  }
}

}  // namespace
}  // namespace quenmar
