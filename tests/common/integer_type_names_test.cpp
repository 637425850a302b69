#include "common/integer_type_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quenmar {
namespace {

TEST(ShortIntegerTypeName, FirstMatchingNameInOrder) {
  const struct {
    const char* typen;
    std::optional<std::string_view> shown;
  } cases[] = {
      {"unsigned char", "Uchar"},
      {"signed char", "char"},
      {"unsigned short", "Ushort"},
      {"signed short", "short"},
      {"unsigned int", "Uint"},
      {"signed int", "int"},
      {"unsigned long", "Ulong"},
      {"signed long", "long"},
      {"Unsigned Short Int", "Ushort"},   // case ignored, a blank ends the word
      {"unsigned long long", "Ulong"},    // 64-bit names are the caller's to try first
      {"unsigned", std::nullopt},
      {"unsigned chars", std::nullopt},  // the word goes on
      {"char", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortIntegerTypeName(c.typen), c.shown) << c.typen;
}

}  // namespace
}  // namespace quenmar
