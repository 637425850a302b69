/*
 * Remembers structure variables by name and a set of numeric fields, so that a later record can be
 * recognised as one already added. The list stops growing at kCapacity, and variables offered
 * after that are not found again.
 */
#include "dwarf/struct_variable_list.h"

#include "common/text_match.h"

namespace quenmar::dwarf {

// All eight numbers must agree; records that differ only in other fields, such as regop1, still
// count as equal.
bool StructVariableList::SameValues(const Entry& entry, const SymbolRecord& record) {
  return entry.ident == record.ident && entry.kind == record.kind &&
         entry.location == record.location && entry.fstart == record.fstart &&
         entry.fend == record.fend && entry.one_byte == record.one_byte &&
         entry.total_byte == record.total_byte && entry.regcode == record.regcode;
}

// The numbers are compared first: they rule out almost every entry before the
// name comparison.
bool StructVariableList::Contains(const SymbolRecord& record) const {
  for (const Entry& entry : entries_) {
    if (SameValues(entry, record) && MatchTypeName(entry.name, record.name)) return true;
  }
  return false;
}

void StructVariableList::Add(const SymbolRecord& record) {
  if (entries_.size() >= kCapacity) return;
  // One reservation at the first Add covers the full capacity, so later additions never
  // reallocate.
  if (entries_.capacity() == 0) entries_.reserve(kCapacity);
  entries_.push_back(Entry{record.name.view(), record.ident, record.kind, record.location,
                           record.fstart, record.fend, record.one_byte, record.total_byte,
                           record.regcode});
}

}  // namespace quenmar::dwarf
