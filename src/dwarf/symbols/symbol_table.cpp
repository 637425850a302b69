#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {

void SymbolTable::MakeBlock(std::unique_ptr<SymbolRecord[]>& block) {
  block = std::make_unique<SymbolRecord[]>(kBlockRecords);
}

}  // namespace quenmar::dwarf
