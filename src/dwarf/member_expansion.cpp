// A structure's member scan, or its replay from an earlier identical one.
#include <algorithm>
#include <cstring>

#include "dwarf/dwarf_codes.h"
#include "dwarf/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// Replay is exact only where the records after `index` are still empty
// (nothing past highest_used and records_touched has been written since the
// last reset), the record the members follow is named (so the first member
// takes the next record), and no trace line would be missed. Expansions
// inside one being kept are replayed as part of it and not kept themselves.
bool ReuseApplies(const DebugInfoWalk& walk, std::size_t index) {
  const SymbolState& state = walk.state;
  return walk.reuse_expansions && !walk.keeping_expansion && !walk.dwarf.run.tracing() &&
         state.alive() && index + 1 < kWorkingRecords && !state.table[index].name.empty() &&
         state.highest_used <= index && walk.records_touched <= index;
}

ExpansionMarks MarksOf(const DebugInfoWalk& walk) {
  const SymbolState& state = walk.state;
  return {state.highest_used, walk.records_touched, state.member_record_counter,
          state.expansion_list, state.tag_a, state.tag_b};
}

void Restore(DebugInfoWalk& walk, const ExpansionMarks& marks) {
  SymbolState& state = walk.state;
  state.highest_used = marks.highest_used;
  walk.records_touched = marks.records_touched;
  state.member_record_counter = marks.member_record_counter;
  state.expansion_list = marks.expansion_list;
  state.tag_a = marks.tag_a;
  state.tag_b = marks.tag_b;
}

ExpansionKey KeyOf(const DebugInfoWalk& walk, std::size_t children_pos, int member_nest,
                   std::size_t index, std::uint32_t owner) {
  return {children_pos, owner, member_nest, walk.depth, index, MarksOf(walk)};
}

std::size_t LastWritten(const DebugInfoWalk& walk) {
  return std::max(walk.state.highest_used, walk.records_touched);
}

// The token names the whole member list only when the expansion wrote all
// of it, from working record 1 on.
std::uint64_t ListToken(std::size_t index_before, std::uint64_t token) {
  return index_before == 0 ? token : 0;
}

void Replay(DebugInfoWalk& walk, const ExpansionEffect& effect, std::size_t& index) {
  SymbolState& state = walk.state;
  const std::size_t index_before = index;
  walk.expansions.CountReplay();
  const SymbolRecord* records = walk.expansions.records(effect);
  // The records were empty; kept members carry no location rows.
  for (std::size_t i = 0; i < effect.record_count; ++i) {
    CopyRecordWithoutRows(state.table[index + 1 + i], records[i]);
  }
  index = effect.index;
  Restore(walk, effect.marks);
  state.member_list_token = ListToken(index_before, effect.token);
}

bool SameRecord(const SymbolRecord& a, const SymbolRecord& b) {
  return std::memcmp(&a, &b, sizeof(SymbolRecord)) == 0;
}

// Kept only when the scan ran to its end inside the working records with the
// symbol alive, and touched neither record 0, the record it followed, nor the
// unit (a malformed type chain can reach a variable or subprogram entry).
bool WorthKeeping(const DebugInfoWalk& walk, const SymbolRecord& followed_before,
                  std::size_t index_before, std::uint64_t entry_rule_entries) {
  return walk.state.alive() && walk.entry_rule_entries == entry_rule_entries &&
         LastWritten(walk) + 1 < kWorkingRecords &&
         SameRecord(walk.state.table[index_before], followed_before);
}

ExpansionEffect EffectOf(const DebugInfoWalk& walk, std::size_t index_before, std::size_t index) {
  ExpansionEffect effect;
  effect.index = index;
  effect.marks = MarksOf(walk);
  effect.record_count = LastWritten(walk) - index_before;
  return effect;
}

// Scans the members and keeps what the scan did for the next identical one.
void ScanAndKeep(DebugInfoWalk& walk, ExpansionKey key, std::size_t children_pos,
                 std::size_t& index) {
  const std::size_t index_before = index;
  const SymbolRecord followed_before = walk.state.table[index];
  const std::uint64_t entry_rule_entries = walk.entry_rule_entries;
  walk.keeping_expansion = true;
  ScanChildren(walk, children_pos, kTagMember, key.member_nest, index, key.owner);
  walk.keeping_expansion = false;
  if (!WorthKeeping(walk, followed_before, index_before, entry_rule_entries)) return;
  const std::uint64_t token = walk.expansions.Keep(
      std::move(key), EffectOf(walk, index_before, index), walk.state.table, index_before + 1);
  walk.state.member_list_token = ListToken(index_before, token);
}

}  // namespace

void ExpandMembers(DebugInfoWalk& walk, std::size_t children_pos, int member_nest,
                   std::size_t& index, std::uint32_t owner) {
  if (!ReuseApplies(walk, index)) {
    ScanChildren(walk, children_pos, kTagMember, member_nest, index, owner);
    return;
  }
  ExpansionKey key = KeyOf(walk, children_pos, member_nest, index, owner);
  if (const ExpansionEffect* effect = walk.expansions.Find(key)) {
    Replay(walk, *effect, index);
    return;
  }
  ScanAndKeep(walk, std::move(key), children_pos, index);
}

}  // namespace quenmar::dwarf
