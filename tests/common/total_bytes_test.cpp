/*
 * Checks TotalBytes, where ele[0] holds the number of dimensions and their sizes follow; without
 * the array bit the element size comes back unchanged and ele is ignored.
 */
#include "common/total_bytes.h"

#include <gtest/gtest.h>

namespace quenmar {
namespace {

// For example, 6 * 2 * 3 * 4 gives 144. In the 32-bit case 0x10000 * 0x10001 is 0x100010000, of
// which 0x10000 is kept.
TEST(TotalBytes, ElementSizeTimesEachDimension) {
  const struct {
    const char* what;
    std::uint32_t kind;
    std::int32_t one_byte;
    ArrayDimensions ele;
    std::int32_t total;
  } cases[] = {
      {"no array", 0, 4, {2, 3, 5}, 4},
      {"pointer", kKindPointer, 2, {}, 2},
      {"one dimension", kKindArray, 2, {1, 10}, 20},
      {"three dimensions", kKindArray | kKindStruct, 6, {3, 2, 3, 4}, 144},
      {"six dimensions", kKindArray, 1, {6, 2, 2, 2, 2, 2, 3}, 96},
      {"a count past six takes six", kKindArray, 1, {9, 2, 2, 2, 2, 2, 3}, 96},
      {"a negative count takes none", kKindArray, 8, {-1, 5}, 8},
      {"an empty dimension", kKindArray, 4, {2, 3, 0}, 0},
      {"kept to 32 bits", kKindArray, 0x10000, {1, 0x10001}, 0x10000},
      {"a negative element size", kKindArray, -2, {1, 3}, -6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TotalBytes(c.kind, c.one_byte, c.ele), c.total) << c.what;
  }
}

}  // namespace
}  // namespace quenmar
