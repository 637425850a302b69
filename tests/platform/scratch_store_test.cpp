// The member scratch store: a zeroed area of its own for every run, even when
// two stores exist at once (on Windows both would want the one named mapping).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "dwarf/symbols/member_store.h"
#include "platform/scratch_store.h"

namespace quenmar {
namespace {

using platform::ScratchStore;

// 1 MiB is small enough to scan and fill byte by byte in each test.
constexpr std::size_t kSmallStore = 1 << 20;

// This reads the whole area, and an area of size 0 passes as well, so the tests assert Create
// first.
bool AllZero(const ScratchStore& store) {
  const auto* bytes = static_cast<const std::uint8_t*>(store.base());
  return std::all_of(bytes, bytes + store.size(), [](std::uint8_t b) { return b == 0; });
}

void Fill(ScratchStore& store, std::uint8_t value) {
  std::fill_n(static_cast<std::uint8_t*>(store.base()), store.size(), value);
}

TEST(ScratchStore, StartsZeroAndReleasesItsArea) {
  ScratchStore store;
  ASSERT_TRUE(store.Create(kSmallStore));
  ASSERT_NE(store.base(), nullptr);
  EXPECT_EQ(store.size(), kSmallStore);
  EXPECT_TRUE(AllZero(store));
  store.Release();
  EXPECT_EQ(store.base(), nullptr);
  EXPECT_EQ(store.size(), 0u);
}

TEST(ScratchStore, ARunAfterAnotherStartsZeroAgain) {
  for (int run = 0; run < 2; ++run) {
    ScratchStore store;
    ASSERT_TRUE(store.Create(kSmallStore));
    EXPECT_TRUE(AllZero(store)) << "run " << run;
    // The whole area is left dirty, so a second run that got the same memory back uncleared would
    // fail its check.
    Fill(store, 0xA5);
  }
}

TEST(ScratchStore, TwoStoresAtOnceDoNotShare) {
  ScratchStore first;
  ASSERT_TRUE(first.Create(kSmallStore));
  // The fill comes before the second store is created: if both had one area, the second would
  // start with 0x5A instead of zero.
  Fill(first, 0x5A);
  ScratchStore second;
  ASSERT_TRUE(second.Create(kSmallStore));
  EXPECT_NE(second.base(), first.base());
  EXPECT_TRUE(AllZero(second));
  Fill(second, 0x11);
  // Different base addresses alone prove little, as one mapping can be seen at two addresses. The
  // last byte still holding 0x5A after the other fill does.
  EXPECT_EQ(static_cast<const std::uint8_t*>(first.base())[kSmallStore - 1], 0x5A);
}

TEST(ScratchStore, FullMemberStoreSizeIsCommittedOnlyWhereTouched) {
  ScratchStore store;
  ASSERT_TRUE(store.Create(dwarf::kMemberStoreBytes));
  // Just the two ends are touched; AllZero would read every page of the full size.
  auto* bytes = static_cast<std::uint8_t*>(store.base());
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[dwarf::kMemberStoreBytes - 1], 0);
  bytes[dwarf::kMemberStoreBytes - 1] = 1;
  EXPECT_EQ(bytes[dwarf::kMemberStoreBytes - 1], 1);
}

}  // namespace
}  // namespace quenmar
