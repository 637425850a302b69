/*
 * Keeps the outcome of a structure's member scan so that a later scan from the same state can be
 * replayed. Keep copies the written records into one shared store and files the effect under its
 * key's hash. Find narrows by hash, then compares the full key and asks the recorded nesting
 * questions again. Effects point into the store by position, so Clear drops both together.
 */
#include "dwarf/walk/expansion_memo.h"

namespace quenmar::dwarf {
namespace {

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash = (hash ^ value) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

}  // namespace

// The texts are left to the comparison: keys that differ only there are
// rare.
std::uint64_t ExpansionKey::Hash() const {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  hash = Mix(hash, children_pos);
  hash = Mix(hash, structure_offset);
  hash = Mix(hash, static_cast<std::uint32_t>(member_nest));
  hash = Mix(hash, at_symbol ? 1 : 0);
  hash = Mix(hash, below_highest);
  return Mix(hash, below_touched);
}

bool ExpandedBelow(const std::vector<ExpansionPair>& list, std::size_t begin, std::size_t end,
                   std::uint32_t structure_offset, int nest) {
  for (std::size_t i = begin; i < end; ++i) {
    // The comparison is strict: a pair at nest 2 answers true for nest 3 but false for nest 2.
    if (list[i].structure_offset == structure_offset && list[i].nest < nest) return true;
  }
  return false;
}

namespace {

bool ChecksHold(const std::vector<NestingCheck>& checks,
                const std::vector<ExpansionPair>& expansion_list) {
  for (const NestingCheck& check : checks) {
    // A recorded false must still be false: a structure that has since come under expansion rules
    // the effect out.
    if (ExpandedBelow(expansion_list, 0, expansion_list.size(), check.structure_offset, check.nest) !=
        check.answer) {
      return false;
    }
  }
  return true;
}

// Names "a", "b", "" give leading_named 2 and rest_unnamed true; "a", "", "c" give 1 and false.
void NoteLeadingRecords(ExpansionEffect& effect, const SymbolRecord* records) {
  const std::size_t count = effect.record_count;
  std::size_t named = 0;
  while (named < count && !records[named].name.empty()) ++named;
  std::size_t members = 0;
  while (members < count && records[members].ident == kIdentMember) ++members;
  bool rest_unnamed = true;
  for (std::size_t i = named; i < count; ++i) rest_unnamed = rest_unnamed && records[i].name.empty();
  effect.leading_named = named;
  effect.leading_members = members;
  effect.rest_unnamed = rest_unnamed;
}

}  // namespace

const ExpansionEffect* ExpansionMemo::Find(const ExpansionKey& key,
                                           const std::vector<ExpansionPair>& expansion_list) const {
  const auto found = by_hash_.find(key.Hash());
  if (found == by_hash_.end()) return nullptr;
  for (const Kept& kept : found->second) {
    // One key can be kept several times with different check answers, so a failed check moves on
    // to the next.
    if (kept.key == key && ChecksHold(kept.effect.checks, expansion_list)) return &kept.effect;
  }
  return nullptr;
}

std::uint64_t ExpansionMemo::Keep(ExpansionKey key, ExpansionEffect effect,
                                  const SymbolTable& table, std::size_t first) {
  if (store_used_ + effect.record_count > kMaxKeptRecords) return 0;
  // Replay hands out pointers into the store for deferred lists; reserving the full limit means
  // later growth never moves the records.
  if (store_.capacity() == 0) store_.reserve(kMaxKeptRecords);
  if (store_.size() < store_used_ + effect.record_count) {
    store_.resize(store_used_ + effect.record_count);
  }
  effect.first_record = store_used_;
  effect.token = ++last_token_;
  // Member records carry no location rows: the slots' rows stay zero.
  for (std::size_t i = 0; i < effect.record_count; ++i) {
    CopyRecordWithoutRows(store_[store_used_ + i], table[first + i]);
  }
  store_used_ += effect.record_count;
  NoteLeadingRecords(effect, records(effect));
  // Hash and token are taken before key and effect are moved from.
  const std::uint64_t hash = key.Hash();
  const std::uint64_t token = effect.token;
  by_hash_[hash].push_back(Kept{std::move(key), std::move(effect)});
  return token;
}

void ExpansionMemo::Clear() {
  // Every kept effect has an entry here, even one without records, so an empty map means no slots
  // are in use. The token counter runs on, keeping tokens distinct across clears.
  if (by_hash_.empty()) return;
  by_hash_.clear();
  store_used_ = 0;  // the slots are refilled over their old texts
}

}  // namespace quenmar::dwarf
