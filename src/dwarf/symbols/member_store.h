#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dwarf/symbols/member_links.h"
#include "dwarf/symbols/symbol_record.h"
#include "dwarf/symbols/symbol_state.h"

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
  /// The member list of a symbol being linked, as it would be stored: its
  /// working records 1..count, the first carrying struct-tag name A. It is
  /// read in place instead of copied, since a list may hold 8191 records;
  /// a list converted ahead of its turn is read from its own copy.
  struct MemberList {
    const SymbolTable* table = nullptr;      // members at (*table)[1..count], or
    const SymbolRecord* records = nullptr;   // members at records[0..count)
    std::size_t count = 0;
    std::string_view first_struct;
    /// Non-zero: the records are those one kept expansion leaves.
    std::uint64_t token = 0;
    /// The list's RunKey when it was worked out ahead, on a helper's thread.
    std::optional<std::uint64_t> key;

    const SymbolRecord& Member(std::size_t i) const {
      return records != nullptr ? records[i] : (*table)[1 + i];
    }
    std::string_view StructOf(std::size_t i) const {
      return i == 0 ? first_struct : Member(i).struct_name.view();
    }
  };

  /// The member list of the symbol in `state`: working records 1 up to the
  /// highest one used, while they are members.
  static MemberList ListOf(const SymbolState& state);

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

  /// Stores `list`, or finds an identical list already stored, and sets
  /// `range` to its first and last store index. A list that does not fit
  /// leaves `range` as it is. Only call when the store exists.
  void LinkMemberList(const MemberList& list, MemberSpan& range);
  /// The hash of a list's records under which identical lists are found.
  static std::uint64_t RunKey(const MemberList& list);

 private:
  struct MemberRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };

  static void SetRange(MemberSpan& range, const MemberRun& run);
  bool RunMatches(const MemberRun& run, const MemberList& staged) const;
  const MemberRun* FindRun(const MemberList& staged, std::uint64_t key) const;
  void Append(const MemberList& staged, std::uint64_t key, MemberSpan& range);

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
