// A structure's member scan, or its replay from an earlier identical one.
#include <algorithm>
#include <cstring>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// Replay is exact only where the records after `index` are still empty
// (nothing past highest_used and records_touched has been written since the
// last reset), the record the members follow is named (so the first member
// takes the next record), and no trace line would be missed.
bool ReuseApplies(const DebugInfoWalk& walk, std::size_t index) {
  const SymbolState& state = walk.state;
  return walk.reuse_expansions && !walk.dwarf.run.tracing() && state.alive() &&
         index + 1 < kWorkingRecords && !state.table[index].name.empty() &&
         state.highest_used <= index && walk.records_touched <= index;
}

ExpansionKey ExpansionKeyAt(const DebugInfoWalk& walk, std::size_t children_pos, int member_nest,
                   std::size_t index, std::uint32_t structure_offset) {
  const SymbolState& state = walk.state;
  return {children_pos,
          structure_offset,
          member_nest,
          index == 0,
          index - state.highest_used,
          index - walk.records_touched,
          state.first_member_struct,
          state.struct_name_candidate};
}

std::size_t LastWritten(const DebugInfoWalk& walk) {
  return std::max(walk.state.highest_used, walk.records_touched);
}

// The token names the whole member list only when the expansion wrote all
// of it, from working record 1 on.
std::uint64_t ListToken(std::size_t index_before, std::uint64_t token) {
  return index_before == 0 ? token : 0;
}

std::size_t IndexPlus(std::size_t index, std::ptrdiff_t offset) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + offset);
}

// A kept expansion fits after `index` when its records stay inside the
// working records, its pairs inside the expansion list and its entries
// below the depth guard, as they did where it was made (where no member
// overflowed, no pair was refused and the guard dropped nothing).
bool ReplayFits(const DebugInfoWalk& walk, const ExpansionEffect& effect, std::size_t index) {
  return index + effect.record_count + 1 < kWorkingRecords &&
         walk.state.expansion_list.size() + effect.pushed.size() < kMaxExpansionPairs &&
         walk.depth + effect.depth_span <= kMaxConversionDepth;
}

// An expansion being kept around this one asks what this one asked.
void NoteChecks(DebugInfoWalk& walk, const ExpansionEffect& effect) {
  if (walk.keeping_depth == 0) return;
  const std::size_t list_size = walk.state.expansion_list.size();
  for (const NestingCheck& check : effect.checks) {
    walk.nesting_queries.push_back({check.structure_offset, check.nest, list_size});
  }
}

void Replay(DebugInfoWalk& walk, const ExpansionEffect& effect, std::size_t& index) {
  SymbolState& state = walk.state;
  const std::size_t index_before = index;
  walk.expansions.CountReplay(index_before != 0);
  NoteChecks(walk, effect);
  const SymbolRecord* records = walk.expansions.records(effect);
  if (index_before == 0 && effect.record_count != 0) {
    // A symbol's whole member list: held back until something reads it.
    state.table.Defer({records, effect.record_count, effect.leading_named,
                       effect.leading_members, effect.rest_unnamed});
  } else {
    // The records were empty; kept members carry no location rows.
    for (std::size_t i = 0; i < effect.record_count; ++i) {
      CopyRecordWithoutRows(state.table[index + 1 + i], records[i]);
    }
  }
  index = index_before + effect.index_step;
  state.highest_used = IndexPlus(index_before, effect.highest_after);
  walk.records_touched = IndexPlus(index_before, effect.touched_after);
  state.member_record_counter += effect.counter_step;
  walk.deepest = std::max(walk.deepest, walk.depth + effect.depth_span);
  state.expansion_list.insert(state.expansion_list.end(), effect.pushed.begin(),
                              effect.pushed.end());
  state.first_member_struct = effect.first_member_struct;
  state.struct_name_candidate = effect.struct_name_candidate;
  state.member_list_token = ListToken(index_before, effect.token);
}

bool SameRecord(const SymbolRecord& a, const SymbolRecord& b) {
  return std::memcmp(&a, &b, sizeof(SymbolRecord)) == 0;
}

// Kept only when the scan ran to its end inside the working records with the
// symbol alive and no pair refused, and touched neither record 0, the record
// it followed, nor the unit (a malformed type chain can reach a variable or
// subprogram entry).
bool ExpansionMayBeKept(const DebugInfoWalk& walk, const SymbolRecord& followed_before,
                  std::size_t index_before, std::uint64_t entry_rule_entries) {
  return walk.state.alive() && walk.entry_rule_entries == entry_rule_entries &&
         LastWritten(walk) + 1 < kWorkingRecords &&
         walk.state.expansion_list.size() < kMaxExpansionPairs &&
         SameRecord(walk.state.table[index_before], followed_before);
}

// Where the scan started: the record it followed and how the state stood.
struct ScanStart {
  std::size_t index = 0;
  int depth = 0;
  std::uint32_t counter = 0;
  std::size_t list_size = 0;
  std::size_t first_query = 0;
};

// The questions the scan asked of the list as it stood before the scan;
// those its own pairs answered are left out, and each is kept once.
std::vector<NestingCheck> ChecksOf(const DebugInfoWalk& walk, const ScanStart& start) {
  const std::vector<ExpansionPair>& list = walk.state.expansion_list;
  std::vector<NestingCheck> checks;
  for (std::size_t q = start.first_query; q < walk.nesting_queries.size(); ++q) {
    const NestingQuery& query = walk.nesting_queries[q];
    if (ExpandedBelow(list, start.list_size, query.list_size, query.structure_offset, query.nest)) continue;
    const NestingCheck check{query.structure_offset, query.nest,
                             ExpandedBelow(list, 0, start.list_size, query.structure_offset, query.nest)};
    if (std::find(checks.begin(), checks.end(), check) == checks.end()) checks.push_back(check);
  }
  return checks;
}

ExpansionEffect EffectOf(const DebugInfoWalk& walk, const ScanStart& start, std::size_t index) {
  const SymbolState& state = walk.state;
  const auto relative = [&start](std::size_t value) {
    return static_cast<std::ptrdiff_t>(value) - static_cast<std::ptrdiff_t>(start.index);
  };
  ExpansionEffect effect;
  effect.index_step = index - start.index;
  effect.highest_after = relative(state.highest_used);
  effect.touched_after = relative(walk.records_touched);
  effect.counter_step = state.member_record_counter - start.counter;
  effect.depth_span = walk.deepest - start.depth;
  effect.pushed.assign(state.expansion_list.begin() + static_cast<std::ptrdiff_t>(start.list_size),
                       state.expansion_list.end());
  effect.checks = ChecksOf(walk, start);
  effect.first_member_struct = state.first_member_struct;
  effect.struct_name_candidate = state.struct_name_candidate;
  effect.record_count = LastWritten(walk) - start.index;
  return effect;
}

// Scans the members and keeps what the scan did for the next identical one.
void ScanAndKeep(DebugInfoWalk& walk, ExpansionKey key, std::size_t children_pos,
                 std::size_t& index) {
  const ScanStart start{index, walk.depth, walk.state.member_record_counter,
                        walk.state.expansion_list.size(), walk.nesting_queries.size()};
  const SymbolRecord followed_before = walk.state.table[index];
  const std::uint64_t entry_rule_entries = walk.entry_rule_entries;
  const int deepest_before = walk.deepest;
  walk.deepest = walk.depth;
  ++walk.keeping_depth;
  ScanMembers(walk, children_pos, key.member_nest, index, key.structure_offset);
  --walk.keeping_depth;
  if (ExpansionMayBeKept(walk, followed_before, start.index, entry_rule_entries)) {
    const std::uint64_t token = walk.expansions.Keep(std::move(key), EffectOf(walk, start, index),
                                                     walk.state.table, start.index + 1);
    walk.state.member_list_token = ListToken(start.index, token);
  }
  walk.deepest = std::max(walk.deepest, deepest_before);
  // The questions stay for the expansions being kept around this one.
  if (walk.keeping_depth == 0) walk.nesting_queries.clear();
}

}  // namespace

void ExpandMembers(DebugInfoWalk& walk, std::size_t children_pos, int member_nest,
                   std::size_t& index, std::uint32_t structure_offset) {
  if (!ReuseApplies(walk, index)) {
    ScanMembers(walk, children_pos, member_nest, index, structure_offset);
    return;
  }
  ExpansionKey key = ExpansionKeyAt(walk, children_pos, member_nest, index, structure_offset);
  if (const ExpansionEffect* effect = walk.expansions.Find(key, walk.state.expansion_list)) {
    if (ReplayFits(walk, *effect, index)) {
      Replay(walk, *effect, index);
    } else {
      ScanMembers(walk, children_pos, member_nest, index, structure_offset);
    }
    return;
  }
  ScanAndKeep(walk, std::move(key), children_pos, index);
}

}  // namespace quenmar::dwarf
