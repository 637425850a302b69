// Completing a converted symbol's sizes and emptying the working state.
#include <algorithm>

#include "common/text_match.h"
#include "common/total_bytes.h"
#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/symbols/record_completion.h"

namespace quenmar::dwarf {
namespace {

void CompleteTypeName(SymbolRecord& record) {
  if (MatchTypeName(record.typen, "double") && record.one_byte == 4) {
    record.typen = "float";
  } else if (MatchTypeName(record.typen, "long double")) {
    record.typen = record.one_byte == 4 ? "float" : record.one_byte == 8 ? "double" : "Ldouble";
  }
}

}  // namespace

void CompleteRecord(SymbolRecord& record, std::uint32_t symbol_fstart, std::uint32_t symbol_fend,
                    std::uint32_t address_size) {
  CompleteTypeName(record);
  if (record.ident == kIdentMember) {
    record.fstart = symbol_fstart;
    record.fend = symbol_fend;
  }
  if (record.kind & kKindBit) return;
  if (record.kind & kKindPointer) record.one_byte = static_cast<std::int32_t>(address_size);
  record.total_byte = TotalBytes(record.kind, record.one_byte, record.ele);
}

namespace {

// Records past this index were never written since the last reset: the
// symbol's records are all that needs emptying or completing.
std::size_t LastUsedRecord(const DebugInfoWalk& walk) {
  return std::min(std::max(walk.state.highest_used, walk.records_touched), kWorkingRecords);
}

}  // namespace

// Member records still held back are completed when they are filled in
// (record 0's function range does not change meanwhile).
void CompleteSizes(DebugInfoWalk& walk) {
  SymbolState& state = walk.state;
  const SymbolRecord& symbol = state.table[0];
  DeferredMembers& held = state.table.deferred();
  const bool deferring = held.pending() && !held.completed && !held.names_cleared;
  if (deferring) {
    held.completed = true;
    held.fstart = symbol.fstart;
    held.fend = symbol.fend;
    held.address_size = walk.unit_read.address_size;
  }
  const std::size_t last = std::min(LastUsedRecord(walk), kWorkingRecords - 1);
  for (std::size_t i = 0; i <= last; ++i) {
    if (deferring && held.Covers(i)) continue;
    if (!state.table[i].name.empty()) {
      CompleteRecord(state.table[i], symbol.fstart, symbol.fend, walk.unit_read.address_size);
    }
  }
  for (std::size_t i = 0; i < state.static_copy_count; ++i) {
    SymbolRecord& copy = state.table[kStaticCopyBase + i];
    if (!copy.name.empty())
      CompleteRecord(copy, symbol.fstart, symbol.fend, walk.unit_read.address_size);
  }
}

void ResetSymbolState(DebugInfoWalk& walk) {
  SymbolState& state = walk.state;
  const std::size_t last = LastUsedRecord(walk);
  // Records still held back were never filled in: their slots are empty.
  const std::size_t first_filled = state.table.deferred().count + 1;
  state.table.DropDeferred();
  ClearRecordWithoutRows(state.table[0]);
  if (state.record0_rows) state.table[0].floc = {};
  state.record0_rows = false;
  for (std::size_t i = first_filled; i <= last && i < kStaticCopyBase; ++i) {
    ClearRecordWithoutRows(state.table[i]);
  }
  if (last >= kStaticCopyBase) state.table[kStaticCopyBase] = SymbolRecord{};
  // Index 8192 (the first static-copy record) is reached only by a member
  // overflow; it was emptied above with the working records when touched.
  const std::size_t copies_from = last >= kStaticCopyBase ? 1 : 0;
  for (std::size_t i = copies_from; i < state.static_copy_count; ++i) {
    state.table[kStaticCopyBase + i] = SymbolRecord{};
  }
  state.highest_used = 0;
  state.static_copy_count = 0;
  state.member_record_counter = 0;
  state.expansion_list.clear();
  state.first_member_struct.clear();
  state.struct_name_candidate.clear();
  state.member_list_token = 0;
  state.abstract_instance = false;
  walk.records_touched = 0;
}

// The table is kept empty outside the records the current symbol used (it
// starts zeroed and every reset empties what a symbol touched), so emptying
// "every record" at a unit's start is the same as a symbol reset, also after
// a unit whose last symbol was cut off by the time budget.
void ResetUnitState(DebugInfoWalk& walk) {
  walk.unit = UnitContext{};
  ++walk.units_reset;
  walk.expansions.Clear();
  ResetSymbolState(walk);
}

}  // namespace quenmar::dwarf
