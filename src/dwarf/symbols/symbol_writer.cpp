#include "dwarf/symbols/symbol_writer.h"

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

// Returns false when the symbol is a structure variable already written.
bool LinkStructure(DwarfRun& dwarf, SymbolState& state) {
  SymbolRecord& symbol = state.table[0];
  if (!StructVariableIsNew(dwarf, symbol)) return false;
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

}  // namespace

void ClearMemberNames(SymbolState& state) {
  std::size_t first = 1;
  if (DeferredMembers& held = state.table.deferred(); held.held()) {
    // Held-back records have their names emptied when they are filled in;
    // an unnamed one among them ends the run of names as it would here.
    if (held.names_cleared || held.leading_named < held.count) {
      held.names_cleared = true;
      return;
    }
    held.names_cleared = true;
    first = held.count + 1;
  }
  for (std::size_t i = first; i < kWorkingRecords && !state.table[i].name.empty(); ++i) {
    state.table[i].name.clear();
  }
}

bool StructVariableIsNew(DwarfRun& dwarf, const SymbolRecord& symbol) {
  if (symbol.ident != kIdentVariable) return true;
  if (dwarf.struct_variables.Contains(symbol)) return false;
  dwarf.struct_variables.Add(symbol);
  return true;
}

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
  ForEachSymbolRecord(state, [&dwarf, &symbol_file](SymbolRecord& record,
                                                   const SymbolRecord* next, int index,
                                                   std::size_t) {
    WriteSymbolRecord(dwarf, symbol_file, record, next, index);
  });
  return 1;
}

}  // namespace quenmar::dwarf
