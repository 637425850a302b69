#include "common/chunked_list.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quenmar {
namespace {

struct Pair {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};

// Chunks of three elements: the index arithmetic across chunk ends, and
// elements that stay where they were put while later chunks are added.
TEST(ChunkedList, KeepsElementsInPlaceAcrossChunks) {
  ChunkedList<Pair, 3> list;
  EXPECT_TRUE(list.empty());
  list.push_back({1, 10});
  const Pair* first = &list[0];
  for (std::uint32_t i = 2; i <= 10; ++i) {
    list.push_back({i, 10 * i});
    EXPECT_EQ(list.back().a, i);
  }
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(&list[0], first);
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(list[i].a, i + 1);
    EXPECT_EQ(list[i].b, 10 * (i + 1));
  }
  list.back().b = 7;
  EXPECT_EQ(list[9].b, 7u);
}

// Chunks of a megabyte and more come from large blocks.
TEST(ChunkedList, LargeChunksHoldTheirElements) {
  ChunkedList<Pair> list;
  for (std::uint32_t i = 0; i < 200000; ++i) list.push_back({i, ~i});
  ASSERT_EQ(list.size(), 200000u);
  EXPECT_EQ(list[65535].a, 65535u);
  EXPECT_EQ(list[65536].a, 65536u);
  EXPECT_EQ(list[199999].b, ~199999u);
}

}  // namespace
}  // namespace quenmar
