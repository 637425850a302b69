#include "dwarf/symbols/record_completion.h"
#include "dwarf/symbols/symbol_state.h"

namespace quenmar::dwarf {

// The held-back records as copying them in at the replay, completing them
// and emptying their names would have left them.
void SymbolTable::FillDeferred() {
  const DeferredMembers held = deferred_;
  deferred_ = DeferredMembers{};
  for (std::size_t i = 0; i < held.count; ++i) {
    SymbolRecord& record = Slot(1 + i);
    CopyRecordWithoutRows(record, held.records[i]);
    if (held.completed && !record.name.empty()) {
      CompleteRecord(record, held.fstart, held.fend, held.address_size);
    }
  }
  if (!held.names_cleared) return;
  for (std::size_t i = 1; i <= held.leading_named; ++i) Slot(i).name.clear();
}

}  // namespace quenmar::dwarf
