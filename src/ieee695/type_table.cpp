/*
 * Keeps the types of one unit in a list with an index by TY number; a pointer from FindTypeEntry
 * holds only until the next Complete or Reset, which may move or drop entries.
 */
#include "ieee695/type_table.h"

#include <utility>

namespace quenmar::ieee695 {

void IeeeTypeTable::Reset() {
  entries_.clear();
  first_by_index_.clear();
  building_ = TypeEntry{};
}

void IeeeTypeTable::Complete() {
  first_by_index_.emplace(building_.ty_index, entries_.size());  // keeps the first one
  entries_.push_back(std::move(building_));
  building_ = TypeEntry{};
}

const TypeEntry* IeeeTypeTable::FindTypeEntry(std::uint32_t ty_index) const {
  const auto found = first_by_index_.find(ty_index);
  return found == first_by_index_.end() ? nullptr : &entries_[found->second];
}

}  // namespace quenmar::ieee695
