#include "dwarf/symbols/record_completion.h"
#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {

// The held-back records as copying them in at the replay, completing them
// and emptying their names would have left them.
void SymbolTable::FillDeferred() {
  const DeferredMembers filling = deferred_;
  deferred_ = DeferredMembers{};
  for (std::size_t i = 0; i < filling.count; ++i) {
    SymbolRecord& record = Slot(1 + i);
    CopyRecordWithoutRows(record, filling.records[i]);
    if (filling.completed && !record.name.empty()) {
      CompleteRecord(record, filling.fstart, filling.fend, filling.address_size);
    }
  }
  if (!filling.names_cleared) return;
  for (std::size_t i = 1; i <= filling.leading_named; ++i) Slot(i).name.clear();
}

}  // namespace quenmar::dwarf
