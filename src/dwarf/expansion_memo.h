#pragma once
// Member expansions already made in the current unit. Every variable of a
// structure type lists the structure's members again, and the expansion
// reads the same entries each time; when everything the member rules read
// is as it was the first time, the records they wrote are copied instead.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/fixed_text.h"
#include "dwarf/symbol_record.h"
#include "dwarf/symbol_state.h"

namespace quenmar::dwarf {

/// The symbol state the member rules consult and change besides the
/// records: read before an expansion, restored after a replay.
struct ExpansionMarks {
  std::size_t highest_used = 0;
  std::size_t records_touched = 0;
  std::uint32_t member_record_counter = 0;
  std::vector<ExpansionPair> expansion_list;
  FixedText<34> tag_a;
  FixedText<34> tag_b;

  bool operator==(const ExpansionMarks& other) const = default;
};

/// What the member rules of one structure expansion read besides the unit's
/// entries: where the structure's children start, the record the members
/// follow, the nest they get, and the symbol state they consult.
struct ExpansionKey {
  std::size_t children_pos = 0;
  std::uint32_t owner = 0;
  int member_nest = 0;
  int depth = 0;
  std::size_t index = 0;
  ExpansionMarks marks;

  bool operator==(const ExpansionKey& other) const = default;
  std::uint64_t Hash() const;
};

/// What the expansion left behind: the records after the key's index (kept
/// in the memo's record store) and the symbol state afterwards.
struct ExpansionEffect {
  std::size_t index = 0;
  ExpansionMarks marks;
  std::size_t first_record = 0;  // in the memo's record store
  std::size_t record_count = 0;  // the records from key.index + 1 on
  std::uint64_t token = 0;       // names the member list, unique in the run
};

class ExpansionMemo {
 public:
  /// Records kept over all expansions of a unit (about 13 MB); past it no
  /// new expansion is kept.
  static constexpr std::size_t kMaxKeptRecords = 8192;

  const ExpansionEffect* Find(const ExpansionKey& key) const;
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
  /// Expansions replayed in this run (a count for tests and benchmarks).
  std::size_t replay_count() const { return replay_count_; }
  void CountReplay() { ++replay_count_; }

 private:
  struct Kept {
    ExpansionKey key;
    ExpansionEffect effect;
  };
  std::unordered_map<std::uint64_t, std::vector<Kept>> by_hash_;
  std::vector<SymbolRecord> store_;  // reserved once, refilled per unit
  std::size_t store_used_ = 0;
  std::size_t replay_count_ = 0;
  std::uint64_t last_token_ = 0;
};

}  // namespace quenmar::dwarf
