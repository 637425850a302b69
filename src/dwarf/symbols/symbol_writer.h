#pragma once
#include <algorithm>
#include <cstddef>

#include "common/crlf_text.h"
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {

/// The output test of record 0; may give a symbol without address the value
/// of the first ELF symbol whose name begins with its name.
bool SymbolWanted(DwarfRun& dwarf, SymbolState& state);

/// Where the digits of a structure record's "+ mebtop" and "+ mebend" lines
/// stand in its block: a symbol written ahead of its turn gets its member
/// range only when its list is linked.
struct MemberRangeSpot {
  std::size_t mebtop_begin = 0;
  std::size_t mebtop_end = 0;
  std::size_t mebend_begin = 0;
  std::size_t mebend_end = 0;
  bool found = false;
};

/// Empties the names of the member records 1.. of a linked structure: its
/// members go to the member file, not to the symbol file.
void ClearMemberNames(SymbolState& state);

/// False when `symbol` is a structure variable already written in this run
/// (then it is not written again); lists it otherwise.
bool StructVariableIsNew(DwarfRun& dwarf, const SymbolRecord& symbol);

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
  const DeferredMembers& held = table.deferred();
  const auto after = [&table, &held](std::size_t i) -> const SymbolRecord* {
    if (held.Holds(i + 1)) return &held.records[i];
    return i + 1 < table.size() ? &table[i + 1] : nullptr;
  };
  const std::size_t working_end = WorkingRecordsEnd(state);
  for (std::size_t i = 0; i < working_end; ++i) {
    if (held.Holds(i) && held.AllUnnamed()) continue;
    write(state.table[i], after(i), static_cast<int>(i), i);
  }
  const std::size_t copies_end =
      kStaticCopyBase + std::min(state.static_copy_count, kSymbolTableRecords - kStaticCopyBase);
  for (std::size_t i = kStaticCopyBase; i < copies_end; ++i) {
    write(state.table[i], after(i), static_cast<int>(i - kStaticCopyBase), i);
  }
}

/// Checks record 0, links a structure's member list, and writes the symbol
/// (and any static copies) into the symbol file. 1 when written, else 0.
int EmitSymbol(DwarfRun& dwarf, SymbolState& state, OutputFile& symbol_file);

/// Writes one record block. `next` is the record after it in the same table
/// (null for the last). `written_index` is the index shown on ": index[%d]".
/// Returns 1 when written, 0 when the record was passed over.
int WriteSymbolRecord(DwarfRun& dwarf, OutputFile& file, SymbolRecord& record,
                      const SymbolRecord* next, int written_index);

/// Formats one record block into `block` as WriteSymbolRecord writes it;
/// false when the record is passed over. With `spot`, a structure record
/// notes where its member range digits stand.
bool FormatSymbolRecord(DwarfRun& dwarf, CrLfText& block, SymbolRecord& record,
                        const SymbolRecord* next, int written_index, MemberRangeSpot* spot);

}  // namespace quenmar::dwarf
