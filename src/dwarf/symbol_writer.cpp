#include "dwarf/symbol_writer.h"

#include <algorithm>
#include <optional>

namespace quenmar::dwarf {
namespace {

// Kinds that are written only with an address: without one from DWARF, the
// ELF symbol table has to supply it.
bool NeedsAddress(std::uint32_t ident) {
  return ident == kIdentVariable || ident == kIdentLocalStatic || ident == kIdentProgram ||
         ident == kIdentStaticProgram;
}

// The working records past the highest one the symbol used are empty, except
// that the symbol's last member may stand one beyond it (a member without a
// type entry does not raise the mark): the end is the first empty name from
// there on.
std::size_t WorkingRecordsEnd(const SymbolState& state) {
  std::size_t end = std::min(state.highest_used, kWorkingRecords - 1) + 1;
  while (end < kWorkingRecords && !state.table[end].name.empty()) ++end;
  return end;
}

// Members go to the member file, not to the symbol file.
void ClearMemberNames(SymbolState& state) {
  for (std::size_t i = 1; i < kWorkingRecords && !state.table[i].name.empty(); ++i) {
    state.table[i].name.clear();
  }
}

// Returns false when the symbol is a structure variable already written.
bool LinkStructure(DwarfRun& dwarf, SymbolState& state) {
  SymbolRecord& symbol = state.table[0];
  if (symbol.ident == kIdentVariable) {
    if (dwarf.struct_variables.Contains(symbol)) return false;
    dwarf.struct_variables.Add(symbol);
  }
  if (dwarf.members.exists()) {
    dwarf.members.LinkMemberList(state);
    SymbolRecord& first_copy = state.table[kStaticCopyBase];
    if (!first_copy.name.empty()) {
      first_copy.mebtop = symbol.mebtop;
      first_copy.mebend = symbol.mebend;
    }
  }
  ClearMemberNames(state);
  return true;
}

const SymbolRecord* RecordAfter(const SymbolState& state, std::size_t i) {
  return i + 1 < state.table.size() ? &state.table[i + 1] : nullptr;
}

}  // namespace

bool SymbolWanted(DwarfRun& dwarf, SymbolState& state) {
  SymbolRecord& symbol = state.table[0];
  if (symbol.location != 0) return true;
  if (symbol.ident == 0) return false;
  if (symbol.typen.empty() && symbol.kind == 0) return false;
  if (LocalStructsOff(dwarf.run.options(), state) && (symbol.kind & kKindStruct) != 0) {
    return false;
  }
  if (!NeedsAddress(symbol.ident)) return true;
  const std::optional<std::uint32_t> value = dwarf.elf_symbols.FindValue(symbol.name);
  if (!value) return false;
  symbol.location = *value;
  return true;
}

int EmitSymbol(DwarfRun& dwarf, SymbolState& state, OutputFile& symbol_file) {
  if (!SymbolWanted(dwarf, state)) return 0;
  if ((state.table[0].kind & kKindStruct) != 0 && !LinkStructure(dwarf, state)) return 0;
  const std::size_t working_end = WorkingRecordsEnd(state);
  for (std::size_t i = 0; i < working_end; ++i) {
    WriteSymbolRecord(dwarf, symbol_file, state.table[i], RecordAfter(state, i),
                      static_cast<int>(i));
  }
  const std::size_t copies_end =
      kStaticCopyBase + std::min(state.static_copy_count, kSymbolTableRecords - kStaticCopyBase);
  for (std::size_t i = kStaticCopyBase; i < copies_end; ++i) {
    WriteSymbolRecord(dwarf, symbol_file, state.table[i], RecordAfter(state, i),
                      static_cast<int>(i - kStaticCopyBase));
  }
  return 1;
}

}  // namespace quenmar::dwarf
