#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dwarf/symbol_record.h"
#include "dwarf/symbol_state.h"

namespace quenmar::dwarf {


/// The member scratch store holds this many SymbolRecords.
inline constexpr std::size_t kMemberStoreRecords = 158192;
/// The size of the scratch mapping the driver creates for it.
inline constexpr std::size_t kMemberStoreBytes = kMemberStoreRecords * sizeof(SymbolRecord);

/// The member lists of structure-typed symbols, kept in the scratch mapping
/// for the whole ELF run and written out as the member file at the end.
/// Identical lists (many variables of one structure type) are stored once.
class MemberStore {
 public:
  /// `area` is the scratch mapping (null when it could not be created).
  MemberStore(void* area, std::size_t bytes)
      : records_(area != nullptr && bytes >= kMemberStoreBytes ? static_cast<SymbolRecord*>(area)
                                                               : nullptr) {}

  bool exists() const { return records_ != nullptr; }
  /// Number of records stored so far.
  std::size_t count() const { return count_; }
  SymbolRecord* records() { return records_; }
  const SymbolRecord* records() const { return records_; }
  /// Number of member lists stored (the member run list).
  std::size_t run_count() const { return runs_.size(); }

  /// Stores the member list of record 0 of `state` (working records 1 up to
  /// the highest one used, while they are members), or finds an identical
  /// list already stored, and sets record 0's mebtop and mebend. A list that
  /// does not fit leaves them as they are. Only call when the store exists.
  void LinkMemberList(SymbolState& state);

 private:
  /// The member list of the symbol being linked, as it would be stored: the
  /// working records 1..count, the first carrying struct-tag name A. It is
  /// read in place instead of copied, since a list may hold 8191 records.
  struct StagedList {
    const SymbolTable* table = nullptr;
    std::size_t count = 0;
    std::string_view first_struct;
    /// Member i of the list: working record 1 + i.
    const SymbolRecord& Member(std::size_t i) const { return (*table)[1 + i]; }
    std::string_view StructOf(std::size_t i) const {
      return i == 0 ? first_struct : Member(i).struct_name.view();
    }
  };
  struct MemberRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };

  static StagedList Stage(const SymbolState& state);
  static void SetRange(SymbolRecord& symbol, const MemberRun& run);
  static std::uint64_t RunKey(const StagedList& staged);
  bool RunMatches(const MemberRun& run, const StagedList& staged) const;
  const MemberRun* FindRun(const StagedList& staged, std::uint64_t key) const;
  void Append(const StagedList& staged, std::uint64_t key, SymbolRecord& symbol);

  SymbolRecord* records_ = nullptr;
  std::size_t count_ = 0;
  std::vector<MemberRun> runs_;
  /// Runs by a hash of their length and compared fields, each key's runs in
  /// the order stored, so the first exact match is the first in the run list.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> runs_by_key_;
  /// The run each kept expansion's member list was linked to, by its token.
  std::unordered_map<std::uint64_t, std::uint32_t> runs_by_token_;
};

}  // namespace quenmar::dwarf
