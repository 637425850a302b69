/*
 * Remembers structure variables in a vector, with a map from a hash of their values to positions
 * in it, so that a lookup compares only the entries that share the record's hash.
 */
#include "dwarf/symbols/struct_variable_list.h"

#include "common/field_hash.h"
#include "common/text_match.h"

namespace quenmar::dwarf {

bool StructVariableList::SameValues(const Entry& entry, const SymbolRecord& record) {
  return entry.ident == record.ident && entry.kind == record.kind &&
         entry.location == record.location && entry.fstart == record.fstart &&
         entry.fend == record.fend && entry.one_byte == record.one_byte &&
         entry.total_byte == record.total_byte && entry.regcode == record.regcode;
}

// Must hash the same fields that SameValues compares. The name stays out because it is matched as
// a pattern: two different texts may match, and they have to meet under one key.
std::uint64_t StructVariableList::ValuesKey(const SymbolRecord& record) {
  FieldHash hash;
  for (const std::uint32_t value :
       {record.ident, record.kind, record.location, record.fstart, record.fend,
        static_cast<std::uint32_t>(record.one_byte), static_cast<std::uint32_t>(record.total_byte),
        record.regcode}) {
    hash.Add(value);
  }
  return hash.value();
}

// Only entries with the record's values can match; among them the name
// decides.
bool StructVariableList::Contains(const SymbolRecord& record) const {
  const auto found = entries_by_values_.find(ValuesKey(record));
  if (found == entries_by_values_.end()) return false;
  for (const std::uint32_t index : found->second) {
    const Entry& entry = entries_[index];
    // Different values can give the same hash, so they are compared again here.
    if (SameValues(entry, record) && MatchTypeName(entry.name, record.name)) return true;
  }
  return false;
}

void StructVariableList::Add(const SymbolRecord& record) {
  if (entries_.size() >= kCapacity) return;
  if (entries_.capacity() == 0) entries_.reserve(kCapacity);
  // The size before the push_back below is the new entry's position, 0 for the first; swapping the
  // two lines would make it one too high.
  entries_by_values_[ValuesKey(record)].push_back(static_cast<std::uint32_t>(entries_.size()));
  entries_.push_back(Entry{record.name.view(), record.ident, record.kind, record.location,
                           record.fstart, record.fend, record.one_byte, record.total_byte,
                           record.regcode});
}

}  // namespace quenmar::dwarf
