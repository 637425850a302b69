#include "dwarf/symbols/member_store.h"

#include <algorithm>
#include <cstring>

#include "common/field_hash.h"
#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {
namespace {

// The key only sorts lists into buckets, and SameMember confirms a match
// field by field: the fields that tell members of one structure apart
// (name, type name and offset) spread the lists, and the others need only
// be compared within a bucket.
void HashMember(FieldHash& hash, const SymbolRecord& r, std::string_view struct_name) {
  hash.Add(struct_name);
  hash.Add(r.name.view());
  hash.Add(r.typen.view());
  hash.Add(r.location);
}

// entry, entry2, nest, the range, the list indices and the register fields
// are left out: lists that differ only there are shared.
bool SameMember(const SymbolRecord& staged, std::string_view staged_struct,
                const SymbolRecord& stored) {
  return staged_struct == stored.struct_name.view() && staged.name == stored.name &&
         staged.typen == stored.typen && staged.ident == stored.ident &&
         staged.kind == stored.kind && staged.ele == stored.ele &&
         staged.location == stored.location && staged.one_byte == stored.one_byte &&
         staged.total_byte == stored.total_byte && staged.struct_len == stored.struct_len &&
         staged.bit_off == stored.bit_off && staged.bit_size == stored.bit_size;
}

}  // namespace

void MemberStore::SetRange(MemberSpan& range, const MemberRun& run) {
  range.top = static_cast<std::int32_t>(run.first);
  range.end = static_cast<std::int32_t>(run.last);
}

MemberStore::MemberList MemberStore::ListOf(const SymbolState& state) {
  MemberList staged;
  staged.table = &state.table;
  staged.first_struct = state.first_member_struct.view();
  staged.token = state.member_list_token;
  const std::size_t highest = std::min(state.highest_used, kWorkingRecords - 1);
  // Held-back records are counted from the kept expansion (filling them in
  // changes no ident); past them the table is read.
  if (const DeferredMembers& deferred = state.table.deferred(); deferred.pending()) {
    staged.count = std::min(deferred.leading_members, highest);
    if (staged.count < deferred.leading_members || deferred.leading_members < deferred.count) {
      return staged;
    }
  }
  while (staged.count + 1 <= highest && staged.Member(staged.count).ident == kIdentMember) {
    ++staged.count;
  }
  return staged;
}

std::uint64_t MemberStore::RunKey(const MemberList& staged) {
  FieldHash hash;
  hash.Add(static_cast<std::uint64_t>(staged.count));
  for (std::size_t i = 0; i < staged.count; ++i) {
    HashMember(hash, staged.Member(i), staged.StructOf(i));
  }
  return hash.value();
}

bool MemberStore::RunMatches(const MemberRun& run, const MemberList& staged) const {
  if (run.last - run.first + 1 != staged.count) return false;
  for (std::size_t i = 0; i < staged.count; ++i) {
    if (!SameMember(staged.Member(i), staged.StructOf(i), records_[run.first + i])) return false;
  }
  return true;
}

const MemberStore::MemberRun* MemberStore::FindRun(const MemberList& staged,
                                                   std::uint64_t key) const {
  const auto found = runs_by_key_.find(key);
  if (found == runs_by_key_.end()) return nullptr;
  for (std::uint32_t run_index : found->second) {
    if (RunMatches(runs_[run_index], staged)) return &runs_[run_index];
  }
  return nullptr;
}

// Stored copies carry no range: the range belongs to the symbol, and lists
// are shared between symbols.
void MemberStore::Append(const MemberList& staged, std::uint64_t key, MemberSpan& range) {
  if (kMemberStoreRecords - count_ < staged.count) return;
  range.top = static_cast<std::int32_t>(count_);
  for (std::size_t i = 0; i < staged.count; ++i) {
    SymbolRecord& stored = records_[count_ + i];
    stored = staged.Member(i);
    stored.fstart = 0;
    stored.fend = 0;
  }
  if (staged.count > 0) records_[count_].struct_name = staged.first_struct;
  count_ += staged.count;
  range.end = static_cast<std::int32_t>(count_) - 1;
  if (staged.count == 0) return;
  runs_by_key_[key].push_back(static_cast<std::uint32_t>(runs_.size()));
  runs_.push_back(MemberRun{static_cast<std::uint32_t>(count_ - staged.count),
                            static_cast<std::uint32_t>(count_ - 1)});
}

void MemberStore::LinkMemberList(const MemberList& staged, MemberSpan& range) {
  if (!exists()) return;
  if (staged.count == 0) {  // an empty list never matches and stores nothing
    Append(staged, 0, range);
    return;
  }
  // A list equal to one linked before links to the same run: runs are only
  // added, so the first equal run stays the first.
  const std::uint64_t token = staged.token;
  if (token != 0) {
    if (const auto linked = runs_by_token_.find(token); linked != runs_by_token_.end()) {
      SetRange(range, runs_[linked->second]);
      return;
    }
  }
  const std::uint64_t key = staged.key ? *staged.key : RunKey(staged);
  if (const MemberRun* run = FindRun(staged, key)) {
    SetRange(range, *run);
    if (token != 0) runs_by_token_[token] = static_cast<std::uint32_t>(run - runs_.data());
    return;
  }
  const std::size_t runs_before = runs_.size();
  Append(staged, key, range);
  if (token != 0 && runs_.size() > runs_before) {
    runs_by_token_[token] = static_cast<std::uint32_t>(runs_before);
  }
}

}  // namespace quenmar::dwarf
