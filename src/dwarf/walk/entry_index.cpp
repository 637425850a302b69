#include "dwarf/walk/entry_index.h"

#include <algorithm>

namespace quenmar::dwarf {

void EntryIndex::Clear() {
  if (!searched_) {
    for (const IndexedEntry& entry : entries_) direct_table_[entry.offset - first_offset_] = 0;
  }
  entries_.clear();
  direct_span_ = 0;
  first_offset_ = 0;
  searched_ = false;
}

void EntryIndex::Add(std::uint32_t offset, std::uint32_t type_target, std::uint32_t parent) {
  entries_.push_back({offset, type_target, parent});
  if (!searched_) PlaceLast();
}

void EntryIndex::PlaceLast() {
  const std::uint32_t offset = entries_.back().offset;
  if (entries_.size() == 1) first_offset_ = offset;
  const bool in_order = entries_.size() == 1 || offset > entries_[entries_.size() - 2].offset;
  const std::uint32_t slot = offset - first_offset_;
  if (!in_order || slot >= kMaxDirectSpan) {
    for (std::size_t i = 0; i + 1 < entries_.size(); ++i) {
      direct_table_[entries_[i].offset - first_offset_] = 0;
    }
    direct_span_ = 0;
    searched_ = true;
    return;
  }
  if (slot >= direct_table_.size()) direct_table_.resize(std::size_t{slot} + 1);
  direct_table_[slot] = static_cast<std::uint32_t>(entries_.size());
  direct_span_ = slot + 1;
}

std::size_t EntryIndex::LookupBySearch(std::uint32_t offset) const {
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), offset,
      [](const IndexedEntry& entry, std::uint32_t value) { return entry.offset < value; });
  if (it == entries_.end() || it->offset != offset) return 0;
  return static_cast<std::size_t>(it - entries_.begin()) + 1;
}

// Each entry has at most one successor (the entry its type target names, when
// that entry has a target of its own), so the chains form a functional graph.
// A chain from an entry fails the step-by-step check exactly when it runs
// into a cycle: through the entry itself, or round a cycle that does not pass
// through it (the step counter then reaches the entry count). A chain without
// a cycle ends within the entry count. One colouring walk decides every entry.
std::size_t EntryIndex::FirstCyclicEntry() const {
  enum : std::uint8_t { kUnknown, kOnPath, kEnds, kCycles };
  const std::size_t n = entries_.size();
  std::vector<std::uint8_t> state(n, kUnknown);
  std::vector<std::size_t> path;
  auto successor = [&](std::size_t i) -> std::size_t {
    if (entries_[i].type_target == 0) return n;
    const std::size_t found = Lookup(entries_[i].type_target);
    return found == 0 ? n : found - 1;
  };
  for (std::size_t start = 0; start < n; ++start) {
    std::size_t node = start;
    path.clear();
    while (node < n && state[node] == kUnknown) {
      state[node] = kOnPath;
      path.push_back(node);
      node = successor(node);
    }
    const std::uint8_t outcome =
        node >= n ? std::uint8_t{kEnds} : (state[node] == kOnPath ? std::uint8_t{kCycles} : state[node]);
    for (std::size_t visited : path) state[visited] = outcome;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].type_target != 0 && state[i] == kCycles) return i;
  }
  return n;
}

}  // namespace quenmar::dwarf
