#include "dwarf/symbols/symbol_writer.h"

#include <optional>
#include <utility>

namespace quenmar::dwarf {
namespace {

// Kinds that are written only with an address: without one from DWARF, the
// ELF symbol table has to supply it.
bool NeedsAddress(std::uint32_t ident) {
  return ident == kIdentVariable || ident == kIdentLocalStatic || ident == kIdentProgram ||
         ident == kIdentStaticProgram;
}

// False when `symbol` is a structure variable already written in this run;
// lists it otherwise.
bool StructVariableIsNew(DwarfRun& dwarf, const SymbolRecord& symbol) {
  if (symbol.ident != kIdentVariable) return true;
  if (dwarf.struct_variables.Contains(symbol)) return false;
  dwarf.struct_variables.Add(symbol);
  return true;
}

MemberSpan RangeOf(const SymbolRecord& record) { return MemberSpan{record.mebtop, record.mebend}; }

void SetRange(SymbolRecord& record, const MemberSpan& range) {
  record.mebtop = range.top;
  record.mebend = range.end;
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
  const elf::ElfSymbolTable& elf_symbols = dwarf.inputs.elf_symbols;
  const std::optional<std::uint32_t> value = state.exact_elf_names
                                                 ? elf_symbols.FindExactValue(symbol.name)
                                                 : elf_symbols.FindValue(symbol.name);
  if (!value) return false;
  symbol.location = *value;
  return true;
}

SymbolDecision DecideSymbol(DwarfRun& dwarf, SymbolState& state) {
  if (!SymbolWanted(dwarf, state)) return SymbolDecision::kDropped;
  if ((state.table[0].kind & kKindStruct) != 0) return SymbolDecision::kStructure;
  return SymbolDecision::kWritten;
}

StructureLink StructureLinkOf(const SymbolState& state) {
  const SymbolTable& table = state.table;  // reading makes no record block
  StructureLink link;
  link.symbol = &table[0];
  link.members = MemberStore::ListOf(state);
  link.ranges.symbol = RangeOf(table[0]);
  link.ranges.first_copy = RangeOf(table[kStaticCopyBase]);
  return link;
}

bool LinkStructure(DwarfRun& dwarf, StructureLink& link) {
  if (!StructVariableIsNew(dwarf, *link.symbol)) return false;
  if (dwarf.members.exists()) {
    dwarf.members.LinkMemberList(link.members, link.ranges.symbol);
    link.ranges.first_copy = link.ranges.symbol;
  }
  return true;
}

// A first static copy without a name is no copy: its record stays empty.
void SetMemberRanges(SymbolState& state, const MemberRanges& ranges) {
  SetRange(state.table[0], ranges.symbol);
  if (!std::as_const(state.table)[kStaticCopyBase].name.empty()) {
    SetRange(state.table[kStaticCopyBase], ranges.first_copy);
  }
}

void ClearMemberNames(SymbolState& state) {
  std::size_t first = 1;
  if (DeferredMembers& deferred = state.table.deferred(); deferred.pending()) {
    // Held-back records have their names emptied when they are filled in;
    // an unnamed one among them ends the run of names as it would here.
    if (deferred.names_cleared || deferred.leading_named < deferred.count) {
      deferred.names_cleared = true;
      return;
    }
    deferred.names_cleared = true;
    first = deferred.count + 1;
  }
  for (std::size_t i = first; i < kWorkingRecords && !state.table[i].name.empty(); ++i) {
    state.table[i].name.clear();
  }
}

int EmitSymbol(DwarfRun& dwarf, SymbolState& state, OutputFile& symbol_file) {
  const SymbolDecision decision = DecideSymbol(dwarf, state);
  if (decision == SymbolDecision::kDropped) return 0;
  if (decision == SymbolDecision::kStructure) {
    StructureLink link = StructureLinkOf(state);
    if (!LinkStructure(dwarf, link)) return 0;
    SetMemberRanges(state, link.ranges);
  }
  FormatSymbol(dwarf, state, decision,
               [&symbol_file](const CrLfText& block, std::size_t, const MemberRangeSpot*) {
                 symbol_file.Write(block);
               });
  return 1;
}

}  // namespace quenmar::dwarf
