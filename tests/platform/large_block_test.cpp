// The large-block memory of the input image and the growing line tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/large_block.h"

namespace quenmar {
namespace {

using platform::LargeBlockAllocator;

TEST(LargeBlockAllocator, GrowsPastTheLargeSizeKeepingItsContents) {
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> values;
  // Growing by push_back moves the values from block to block, so a copy that loses or shortens a
  // block shows up below.
  for (std::uint32_t i = 0; i < 3'000'000; ++i) values.push_back(i * 3);  // 12 MB
  // A step of 4099 values is 16396 bytes, 12 more than four 4096-byte pages, so the samples drift
  // through the page instead of hitting one offset.
  for (std::uint32_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 3);
  std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>> text;
  for (int i = 0; i < 200'000; ++i) text.append("0123456789");
  EXPECT_EQ(text.size(), 2'000'000u);
  EXPECT_EQ(text.substr(1'999'990), "0123456789");
}

TEST(LargeBlockAllocator, BlocksStartZero) {
  LargeBlockAllocator<std::uint8_t> allocator;
  const std::size_t size = 4u << 20;
  std::uint8_t* block = allocator.allocate(size);
  bool all_zero = true;
  // One byte in 512 is sampled, which is eight in each 4096-byte page.
  for (std::size_t i = 0; i < size; i += 512) all_zero = all_zero && block[i] == 0;
  EXPECT_TRUE(all_zero);
  allocator.deallocate(block, size);
}

}  // namespace
}  // namespace quenmar
