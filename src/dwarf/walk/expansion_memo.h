#pragma once
// Member expansions already made in the current unit. Every variable of a
// structure type lists the structure's members again, and a structure that
// holds several members of one structure type expands that type once for
// each; the expansion reads the same entries each time. When everything the
// member rules read is as it was the first time, the records they wrote are
// copied instead, moved to where the new expansion starts.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/fixed_text.h"
#include "dwarf/symbols/symbol_record.h"
#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {

/// What the member rules of one structure expansion read besides the unit's
/// entries and the expansion list: where the structure's children start,
/// the record the members follow and how the records before it stand, the
/// nest they get, and the struct-tag names. Positions are taken relative to
/// the record the members follow, so an expansion made after one record is
/// found again after another, and the conversion depth relative to where
/// the expansion starts.
struct ExpansionKey {
  std::size_t children_pos = 0;
  std::uint32_t structure_offset = 0;
  int member_nest = 0;
  bool at_symbol = false;         // the members follow record 0
  std::size_t below_highest = 0;  // index - highest_used
  std::size_t below_touched = 0;  // index - records_touched
  FixedText<34> first_member_struct;
  FixedText<34> struct_name_candidate;

  bool operator==(const ExpansionKey& other) const = default;
  std::uint64_t Hash() const;
};

/// A question the expansion asked of the expansion list as it stood before
/// the expansion (whether `structure_offset` was being expanded below `nest`) and its
/// answer then; questions that the expansion's own pairs answered are not
/// kept, since they answer alike wherever the expansion is made.
struct NestingCheck {
  std::uint32_t structure_offset = 0;
  std::int32_t nest = 0;
  bool answer = false;

  bool operator==(const NestingCheck& other) const = default;
};

/// One question asked of the expansion list while expansions were being
/// scanned to be kept, with the list's length then.
struct NestingQuery {
  std::uint32_t structure_offset = 0;
  std::int32_t nest = 0;
  std::size_t list_size = 0;
};

/// What the expansion left behind, relative to the record it followed: the
/// records after it (kept in the memo's record store) and the symbol state
/// afterwards.
struct ExpansionEffect {
  std::size_t index_step = 0;        // the index afterwards, past the followed record
  std::ptrdiff_t highest_after = 0;  // highest_used afterwards - index
  std::ptrdiff_t touched_after = 0;  // records_touched afterwards - index
  std::uint32_t counter_step = 0;    // member records counted
  int depth_span = 0;                // conversion depth reached past the start
  std::vector<ExpansionPair> pushed; // pairs added to the expansion list
  std::vector<NestingCheck> checks;
  FixedText<34> first_member_struct;
  FixedText<34> struct_name_candidate;
  std::size_t first_record = 0;  // in the memo's record store
  std::size_t record_count = 0;  // the records from the followed one + 1 on
  std::uint64_t token = 0;       // names the member list, unique in the run
  // How the kept records begin, for holding them back (DeferredMembers).
  std::size_t leading_named = 0;
  std::size_t leading_members = 0;
  bool rest_unnamed = false;
};

/// Whether `structure_offset` is being expanded below `nest` by the pairs [begin, end)
/// of `list`.
bool ExpandedBelow(const std::vector<ExpansionPair>& list, std::size_t begin, std::size_t end,
                   std::uint32_t structure_offset, int nest);

class ExpansionMemo {
 public:
  /// Records kept over all expansions of a unit (about 13 MB); past it no
  /// new expansion is kept.
  static constexpr std::size_t kMaxKeptRecords = 8192;

  /// The kept expansion for `key` whose checks the expansion list answers
  /// alike, or null.
  const ExpansionEffect* Find(const ExpansionKey& key,
                              const std::vector<ExpansionPair>& expansion_list) const;
  /// Keeps `effect` with its record_count records of `table` from `first`
  /// copied into the record store and gives it its token (0 when they do
  /// not fit and nothing is kept).
  std::uint64_t Keep(ExpansionKey key, ExpansionEffect effect, const SymbolTable& table,
                     std::size_t first);
  const SymbolRecord* records(const ExpansionEffect& effect) const {
    return store_.data() + effect.first_record;
  }
  void Clear();
  /// Tokens from now on count up from `base`: a second walk of the same run
  /// links its lists into the same member store, so its tokens must never
  /// meet this walk's.
  void CountTokensFrom(std::uint64_t base) { last_token_ = base; }
  /// Expansions replayed in this run, and those of them made after a member
  /// record (counts for tests and benchmarks).
  std::size_t replay_count() const { return replay_count_; }
  std::size_t nested_replay_count() const { return nested_replay_count_; }
  void CountReplay(bool nested) {
    ++replay_count_;
    if (nested) ++nested_replay_count_;
  }

 private:
  struct Kept {
    ExpansionKey key;
    ExpansionEffect effect;
  };
  std::unordered_map<std::uint64_t, std::vector<Kept>> by_hash_;
  std::vector<SymbolRecord> store_;  // reserved once, refilled per unit
  std::size_t store_used_ = 0;
  std::size_t replay_count_ = 0;
  std::size_t nested_replay_count_ = 0;
  std::uint64_t last_token_ = 0;
};

}  // namespace quenmar::dwarf
