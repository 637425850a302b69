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
/// the position, so a lookup is a binary search (`LookupBySearch`); the answer
/// is the same as a search from the first pair. While the entries span at most
/// kMaxDirectSpan bytes, `Lookup` reads the answer from a table indexed by the
/// offset instead (docs/architecture.md, "Entries found by offset").
class EntryIndex {
 public:
  /// The widest span of offsets the direct table covers (its 4-byte slots
  /// then take at most 16 MB); a wider unit is searched.
  static constexpr std::uint32_t kMaxDirectSpan = std::uint32_t{1} << 22;

  EntryIndex() { entries_.reserve(kMaxIndexedEntries); }
  void Clear();
  void Add(std::uint32_t offset, std::uint32_t type_target, std::uint32_t parent = 0);
  std::size_t size() const { return entries_.size(); }
  const IndexedEntry& operator[](std::size_t i) const { return entries_[i]; }
  /// The 1-based position of the entry at `offset`, or 0.
  std::size_t Lookup(std::uint32_t offset) const {
    if (searched_) return LookupBySearch(offset);
    const std::uint32_t slot = offset - first_offset_;  // wraps below the first entry
    return slot < direct_span_ ? direct_table_[slot] : 0;
  }
  /// The same answer by binary search over the entries.
  std::size_t LookupBySearch(std::uint32_t offset) const;
  /// The 0-based position of the first entry whose chain of type targets runs
  /// into a cycle, or size() when there is none.
  std::size_t FirstCyclicEntry() const;

 private:
  // Puts the last entry added into the direct table; drops the table when
  // it cannot hold it (an offset out of order, or beyond the widest span).
  void PlaceLast();

  std::vector<IndexedEntry> entries_;
  /// direct_table_[offset - first_offset_]: the entry's 1-based position, 0
  /// between entries. Only the slots of the current entries are non-zero.
  std::vector<std::uint32_t> direct_table_;
  std::uint32_t direct_span_ = 0;  // slots in use: last offset - first + 1
  std::uint32_t first_offset_ = 0;
  bool searched_ = false;  // the entries outgrew the table: Lookup searches
};

}  // namespace quenmar::dwarf
