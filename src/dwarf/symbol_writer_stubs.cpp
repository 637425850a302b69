// Placeholder bodies until the symbol-record writer lands.
#include "dwarf/symbol_writer.h"

namespace quenmar::dwarf {

bool SymbolWanted(DwarfRun&, SymbolState&) { return false; }
int EmitSymbol(DwarfRun&, SymbolState&, OutputFile&) { return 0; }
int WriteSymbolRecord(DwarfRun&, OutputFile&, SymbolRecord&, const SymbolRecord*, int) {
  return 0;
}

}  // namespace quenmar::dwarf
