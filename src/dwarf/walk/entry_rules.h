#pragma once
// The rule tables of the entry conversion, shared by its files only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dwarf/walk/debug_info_walk.h"

namespace quenmar::dwarf {

/// Where the entry being converted stands.
struct EntryPlace {
  const Declaration& decl;
  int nest;
  std::size_t& index;  // the current record index
  std::size_t index_at_start;  // the index when the entry's conversion began
  std::uint32_t structure_offset;  // the structure whose members are scanned; 0 outside one
  std::size_t pos;     // the position after the attribute just read
};

/// Reads one attribute at `pos` into `read` (value, decoded operation).
std::size_t ReadRuleAttribute(DebugInfoWalk& walk, std::size_t pos, AttributeRead& read);
/// The form a rule sees: the one actually read.
inline std::uint32_t FormOf(const AttributeRead& read) { return read.value.form; }

/// The tag is one the entry rules act on (they touch record 0 and the unit).
bool HasEntryRule(std::uint32_t tag);
void ApplyEntryRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read);
void ApplyTypeRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read);
void ApplyClosingRule(DebugInfoWalk& walk, const EntryPlace& place);

/// The static copy of record 0 made under -g for a LOCAL_S variable.
void AddStaticCopy(DebugInfoWalk& walk);

/// The record the type rules write to, and a note that it was written.
SymbolRecord& TypedRecord(DebugInfoWalk& walk, std::size_t index);

}  // namespace quenmar::dwarf
