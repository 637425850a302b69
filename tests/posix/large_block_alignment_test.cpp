// Blocks of 2 MB and more start on a 2 MB boundary, where a transparent
// huge page can cover them; the whole block stays usable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/large_block.h"

namespace quenmar {
namespace {

TEST(LargeBlockPosix, BlocksOfAHugePageAndMoreAreAligned) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  for (const std::size_t size :
       {std::size_t{2} << 20, std::size_t{3} << 20, (std::size_t{5} << 20) + 123}) {
    void* block = platform::MapLargeBlock(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u) << size;
    std::memset(block, 0x5A, size);
    EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0x5A) << size;
    platform::UnmapLargeBlock(block, size);
  }
}

}  // namespace
}  // namespace quenmar
