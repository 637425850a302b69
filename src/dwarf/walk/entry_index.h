#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenmar::dwarf {

inline constexpr std::size_t kMaxIndexedEntries = 50000;

/// One indexed entry: its offset in .debug_info, the DW_FORM_ref_addr
/// value of its DW_AT_type (0 without one) and the offset of the entry whose
/// child it is (0 for the unit's own entry).
struct IndexedEntry {
  std::uint32_t offset = 0;
  std::uint32_t type_target = 0;
  std::uint32_t parent = 0;
};

/// The entries of the current unit in file order. Offsets grow strictly with
/// the position, so a lookup is a binary search; the answer is the same as a
/// search from the first pair.
class EntryIndex {
 public:
  EntryIndex() { entries_.reserve(kMaxIndexedEntries); }
  void Clear() { entries_.clear(); }
  void Add(std::uint32_t offset, std::uint32_t type_target, std::uint32_t parent = 0) {
    entries_.push_back({offset, type_target, parent});
  }
  std::size_t size() const { return entries_.size(); }
  const IndexedEntry& operator[](std::size_t i) const { return entries_[i]; }
  /// The 1-based position of the entry at `offset`, or 0.
  std::size_t Lookup(std::uint32_t offset) const;
  /// The 0-based position of the first entry whose chain of type targets runs
  /// into a cycle, or size() when there is none.
  std::size_t FirstCyclicEntry() const;

 private:
  std::vector<IndexedEntry> entries_;
};

}  // namespace quenmar::dwarf
