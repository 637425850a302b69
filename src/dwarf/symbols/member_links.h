#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {

/// First and last store index of a member list.
struct MemberSpan {
  std::int32_t top = 0;
  std::int32_t end = 0;
};

/// The stored member records grouped into unbroken runs with the same entry
/// (the structure that contains them), so that the member file can point a
/// STRUCT2P member at its structure's members without searching the store.
class EntrySpans {
 public:
  EntrySpans(const SymbolRecord* records, std::size_t count);
  /// The run of records with record i's entry that holds i.
  MemberSpan Around(std::size_t i) const;
  /// The first run whose records have the entry `entry`.
  std::optional<MemberSpan> FirstWithEntry(std::uint32_t entry) const;

 private:
  std::vector<std::uint32_t> span_of_record_;
  std::vector<MemberSpan> spans_;
  std::unordered_map<std::uint32_t, std::uint32_t> first_span_by_entry_;
};

/// The list indices of a STRUCT2P member: inside its own structure (entry
/// equals entry2) the run around it, otherwise the first run of the
/// structure it names; -1 and -1 when that structure has no stored members.
MemberSpan Struct2PSpan(const EntrySpans& spans, const SymbolRecord& member, std::size_t i);

}  // namespace quenmar::dwarf
