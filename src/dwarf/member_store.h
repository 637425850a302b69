#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dwarf/symbol_record.h"

namespace quenmar::dwarf {

/// The member scratch store holds this many SymbolRecords.
inline constexpr std::size_t kMemberStoreRecords = 158192;
/// The size of the scratch mapping the driver creates for it.
inline constexpr std::size_t kMemberStoreBytes = kMemberStoreRecords * sizeof(SymbolRecord);

/// The member lists of structure-typed symbols, kept in the scratch mapping
/// for the whole ELF run and written out as the member file at the end.
class MemberStore {
 public:
  /// `area` is the scratch mapping (null when it could not be created).
  MemberStore(void* area, std::size_t bytes)
      : records_(bytes >= kMemberStoreBytes ? static_cast<SymbolRecord*>(area) : nullptr) {}

  bool exists() const { return records_ != nullptr; }
  /// Number of records stored so far.
  std::size_t count() const { return count_; }
  SymbolRecord* records() { return records_; }
  const SymbolRecord* records() const { return records_; }

 private:
  SymbolRecord* records_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace quenmar::dwarf
