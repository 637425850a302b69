#pragma once
// EmitSymbol and its three steps. The plain walk takes them one after the
// other; the two-thread walk (dwarf/parallel) takes the same steps apart:
// the helper thread decides and formats a unit's symbols ahead of their
// turn and keeps each structure's StructureLink, and the writing thread
// links it in its turn and puts the ranges into the formatted text.
//   1. DecideSymbol: from the symbol alone, whether and how it is written.
//   2. LinkStructure (structures only): what depends on the symbols written
//      before it, the structure-variable list and the member store, so it
//      runs in output order.
//   3. FormatSymbol: the record blocks of the symbol file.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/crlf_text.h"
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/symbols/member_links.h"
#include "dwarf/symbols/member_store.h"
#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {

/// The output test of record 0; may give a symbol without address the value
/// of the first ELF symbol whose name begins with its name (of exactly its
/// name when the state says so).
bool SymbolWanted(DwarfRun& dwarf, SymbolState& state);

/// What step 1 decided for a symbol.
enum class SymbolDecision : std::uint8_t {
  kDropped,    // it fails the output test: nothing is written
  kWritten,    // written as it stands
  kStructure,  // a structure: written when LinkStructure keeps it, with its ranges
};

/// Step 1: the output test and whether the symbol is a structure.
SymbolDecision DecideSymbol(DwarfRun& dwarf, SymbolState& state);

/// The member ranges ("+ mebtop", "+ mebend") that a structure symbol's text
/// shows: record 0's and its first static copy's (-g).
struct MemberRanges {
  MemberSpan symbol;
  MemberSpan first_copy;
};

/// What step 2 reads of a structure symbol and what it decides.
struct StructureLink {
  const SymbolRecord* symbol = nullptr;  // record 0, for the structure-variable list
  MemberStore::MemberList members;       // its member list as it is to be stored
  MemberRanges ranges;                   // as the records hold them; linking sets them
};

/// Step 2's input from the working table: record 0, its member list read in
/// place, the ranges as the records hold them. Take it before step 3, which
/// empties the member names.
StructureLink StructureLinkOf(const SymbolState& state);

/// Step 2: false when the symbol is a structure variable already written in
/// this run (it is then not written again). Otherwise lists it, links its
/// member list into the store when there is one, and sets both ranges to
/// the list's: a static copy shares its symbol's member list.
bool LinkStructure(DwarfRun& dwarf, StructureLink& link);

/// Puts linked ranges into record 0 and, when there is one, its first
/// static copy.
void SetMemberRanges(SymbolState& state, const MemberRanges& ranges);

/// Where the digits of a structure record's "+ mebtop" and "+ mebend" lines
/// stand in its block: text formatted before linking gets its ranges there.
struct MemberRangeSpot {
  std::size_t mebtop_begin = 0;
  std::size_t mebtop_end = 0;
  std::size_t mebend_begin = 0;
  std::size_t mebend_end = 0;
  bool found = false;
};

/// Empties the names of the member records 1.. of a structure symbol: its
/// members go to the member file, not to the symbol file.
void ClearMemberNames(SymbolState& state);

/// The end of the working records a symbol writes. Past the highest one the
/// symbol used they are empty, except that its last member may stand one
/// beyond it (a member without a type entry does not raise the mark): the
/// end is the first empty name from there on.
inline std::size_t WorkingRecordsEnd(const SymbolState& state) {
  std::size_t end = std::min(state.highest_used, kWorkingRecords - 1) + 1;
  while (end < kWorkingRecords && !state.table[end].name.empty()) ++end;
  return end;
}

/// Calls write(record, next, written_index, table_index) for every record
/// of the symbol in `state` that may go to the symbol file, in file order:
/// record 0 and the working records after it, then the static copies.
/// `next` is the record after it in the table (null for the last).
///
/// Held-back member records whose names are all emptied would each be
/// passed over: they are not filled in for that, and the record before them
/// reads the first one's ident from the kept expansion (filling in changes
/// no ident).
template <typename Write>
void ForEachSymbolRecord(SymbolState& state, Write&& write) {
  const SymbolTable& table = state.table;  // reading makes no record block
  const DeferredMembers& deferred = table.deferred();
  const auto after = [&table, &deferred](std::size_t i) -> const SymbolRecord* {
    if (deferred.Covers(i + 1)) return &deferred.records[i];
    return i + 1 < table.size() ? &table[i + 1] : nullptr;
  };
  const std::size_t working_end = WorkingRecordsEnd(state);
  for (std::size_t i = 0; i < working_end; ++i) {
    if (deferred.Covers(i) && deferred.AllUnnamed()) continue;
    write(state.table[i], after(i), static_cast<int>(i), i);
  }
  const std::size_t copies_end =
      kStaticCopyBase + std::min(state.static_copy_count, kSymbolTableRecords - kStaticCopyBase);
  for (std::size_t i = kStaticCopyBase; i < copies_end; ++i) {
    write(state.table[i], after(i), static_cast<int>(i - kStaticCopyBase), i);
  }
}

/// Formats one record block into `block` as WriteSymbolRecord writes it;
/// false when the record is passed over. With `spot`, a structure record
/// notes where its member range digits stand.
bool FormatSymbolRecord(DwarfRun& dwarf, CrLfText& block, SymbolRecord& record,
                        const SymbolRecord* next, int written_index, MemberRangeSpot* spot);

/// Step 3: formats the symbol's record blocks in file order and hands each
/// to put(block, table_index, spot). For a structure the member names are
/// emptied first, so its StructureLink is taken before; `spot` then says
/// where record 0's (table index 0) and the first static copy's (index
/// kStaticCopyBase) range digits stand in their blocks, and is null for
/// every other block.
template <typename Put>
void FormatSymbol(DwarfRun& dwarf, SymbolState& state, SymbolDecision decision, Put&& put) {
  const bool structure = decision == SymbolDecision::kStructure;
  if (structure) ClearMemberNames(state);
  ForEachSymbolRecord(state, [&dwarf, &put, structure](SymbolRecord& record,
                                                     const SymbolRecord* next, int index,
                                                     std::size_t table_index) {
    CrLfText block;
    MemberRangeSpot spot;
    const bool ranged = structure && (table_index == 0 || table_index == kStaticCopyBase);
    if (!FormatSymbolRecord(dwarf, block, record, next, index, ranged ? &spot : nullptr)) return;
    put(static_cast<const CrLfText&>(block), table_index, spot.found ? &spot : nullptr);
  });
}

/// The three steps in order: writes the symbol (and any static copies) into
/// the symbol file. 1 when written, else 0.
int EmitSymbol(DwarfRun& dwarf, SymbolState& state, OutputFile& symbol_file);

/// Writes one record block. `next` is the record after it in the same table
/// (null for the last). `written_index` is the index shown on ": index[%d]".
/// Returns 1 when written, 0 when the record was passed over.
int WriteSymbolRecord(DwarfRun& dwarf, OutputFile& file, SymbolRecord& record,
                      const SymbolRecord* next, int written_index);

}  // namespace quenmar::dwarf
