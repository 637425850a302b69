// The entry index finds an entry by its offset through a table indexed by the
// offset while the unit's entries fit it; the binary search over the entries
// is the plain answer the table must give, for every offset asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dwarf/walk/entry_index.h"

namespace quenmar::dwarf {
namespace {

// Every offset from below the first entry to past the last, and a few far
// away (below the first offset the table's slot number wraps around).
void ExpectLookupsAgree(const EntryIndex& index, std::uint32_t low, std::uint32_t high) {
  for (std::uint32_t offset = low; offset != high; ++offset) {
    ASSERT_EQ(index.Lookup(offset), index.LookupBySearch(offset)) << "offset " << offset;
  }
  for (const std::uint32_t far : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    ASSERT_EQ(index.Lookup(far), index.LookupBySearch(far)) << "offset " << far;
  }
}

std::vector<std::uint32_t> AddRandomUnit(EntryIndex& index, std::mt19937& random,
                                         std::uint32_t first, int entries) {
  std::uniform_int_distribution<std::uint32_t> gap(1, 40);
  std::vector<std::uint32_t> offsets;
  std::uint32_t offset = first;
  for (int i = 0; i < entries; ++i) {
    offsets.push_back(offset);
    index.Add(offset, 0);
    offset += gap(random);
  }
  return offsets;
}

TEST(EntryIndex, DirectTableFindsWhatTheSearchFinds) {
  std::mt19937 random(36);
  EntryIndex index;
  // Units one after another in one index, as the walk refills it: a later
  // unit must not find an entry of an earlier one.
  std::uint32_t first = 11;
  for (int unit = 0; unit < 40; ++unit) {
    index.Clear();
    const int entries = static_cast<int>(random() % 300);
    const std::vector<std::uint32_t> offsets = AddRandomUnit(index, random, first, entries);
    const std::uint32_t last = offsets.empty() ? first : offsets.back();
    ExpectLookupsAgree(index, first > 50 ? first - 50 : 0, last + 50);
    for (std::size_t i = 0; i < offsets.size(); ++i) ASSERT_EQ(index.Lookup(offsets[i]), i + 1);
    // Alternately forwards and back, so that a table left from a wider unit
    // is reused from a lower first offset.
    first = unit % 2 == 0 ? last + 1 + random() % 100 : static_cast<std::uint32_t>(random() % 2000);
  }
}

TEST(EntryIndex, UnitsBeyondTheTableAreSearched) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> offsets;
  };
  const std::uint32_t span = EntryIndex::kMaxDirectSpan;
  const std::vector<Case> cases = {
      {"the last entry just inside the span", {100, 150, 100 + span - 1}},
      {"an entry one past the span", {100, 150, 100 + span}},
      {"an entry far beyond", {100, 150, 0xFFFFFF00u}},
      {"offsets out of order", {100, 300, 200, 400}},
      {"an offset repeated", {100, 200, 200, 300}},
      {"an offset below the first", {500, 600, 20}},
  };
  EntryIndex index;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    index.Clear();
    for (const std::uint32_t offset : c.offsets) index.Add(offset, 0);
    ExpectLookupsAgree(index, 0, 1000);
    for (const std::uint32_t offset : c.offsets) {
      ASSERT_EQ(index.Lookup(offset), index.LookupBySearch(offset)) << "offset " << offset;
      ASSERT_EQ(index.Lookup(offset + span), index.LookupBySearch(offset + span));
    }
    // The next unit, within the span again, is read from the table afresh.
    index.Clear();
    for (const std::uint32_t offset : {40u, 41u, 95u}) index.Add(offset, 0);
    ExpectLookupsAgree(index, 0, 1000);
    EXPECT_EQ(index.Lookup(41), 2u);
  }
}

}  // namespace
}  // namespace quenmar::dwarf
