#pragma once
// The rule tables of the entry conversion, shared by its files only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dwarf/format/range_lists.h"
#include "dwarf/walk/debug_info_walk.h"

namespace quenmar::dwarf {

/// A function's name is cut to this many characters.
inline constexpr std::size_t kMaxProgramNameChars = 255;

/// Where the entry being converted stands.
struct EntryPlace {
  const Declaration& decl;
  int nest;
  std::size_t& index;  // the current record index
  std::size_t index_at_start;  // the index when the entry's conversion began
  std::uint32_t structure_offset;  // the structure whose members are scanned; 0 outside one
  std::size_t pos;     // the position after the attribute just read
  /// The entry's own record (a member's, once it has one): the type chain of
  /// a structure-typed member moves the current index on to its members.
  std::size_t entry_index;
};

/// The decoded operation or encoding name of the value just read, which
/// only the trace shows.
void DescribeTracedValue(DebugInfoWalk& walk, AttributeRead& read);
/// Reads one attribute at `pos` into `read` (value, decoded operation).
/// (Inline: the entry conversion reads every attribute of its entries here.)
/// `tracing` is the run's, which holds for a whole top-level entry.
inline std::size_t ReadRuleAttribute(DebugInfoWalk& walk, std::size_t pos, AttributeRead& read,
                                     bool tracing) {
  read.value.Clear();
  read.op_text.clear();
  pos = ReadUnitAttribute(walk, read.attribute_spec, read.value, pos);
  if (tracing) DescribeTracedValue(walk, read);
  return pos;
}
inline std::size_t ReadRuleAttribute(DebugInfoWalk& walk, std::size_t pos, AttributeRead& read) {
  return ReadRuleAttribute(walk, pos, read, walk.run().tracing());
}
/// The form a rule sees: the one actually read.
inline std::uint32_t FormOf(const AttributeRead& read) { return read.value.form; }

/// The tag is one the entry rules act on (they touch record 0 and the unit):
/// exactly the tags of ApplyEntryRule's switch, which the conversion asks
/// only for these.
bool HasEntryRule(std::uint32_t tag);
void ApplyEntryRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read);
void ApplyTypeRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read);
void ApplyClosingRule(DebugInfoWalk& walk, const EntryPlace& place);
/// Before a top-level entry's attributes: a foreign subprogram starts
/// without the range, frame base and CFA rules of the one before it, a
/// foreign block or inlined call without a range.
void ApplyOpeningRule(DebugInfoWalk& walk, const EntryPlace& place);
/// After a top-level entry's attributes, whatever became of its symbol: a
/// foreign subprogram, block or inlined call is kept as the scope of the
/// locals it holds (local_scopes.h).
void KeepLocalScope(DebugInfoWalk& walk, const EntryPlace& place);
/// Where the local being converted holds: in a foreign unit its scope's
/// range and its function's frame; in a vendor unit the function range, frame
/// base and CFA rules as the entries before it left them.
LocalScope ScopeOfLocal(const DebugInfoWalk& walk);

// Rules of foreign units (GCC, LLVM).

/// In a foreign unit, a value of any constant form; false otherwise (the
/// vendor rules name their one form themselves).
bool ForeignConstant(const DebugInfoWalk& walk, const AttributeRead& read, std::uint32_t& value);
/// DW_AT_specification or DW_AT_abstract_origin of a foreign unit: the
/// name, external flag and type of the entry it names apply to this one.
void ApplyOrigin(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read);
/// After a foreign compile unit's attributes: its DW_AT_ranges span.
void CloseForeignUnitEntry(DebugInfoWalk& walk);
/// After a foreign subprogram's attributes: PROGRAM or S_PROGRAM by its
/// final external flag; an abstract instance without code is dropped.
void CloseForeignSubprogram(DebugInfoWalk& walk);
/// A function whose entry address carries the ELF symbol of one of its GCC
/// clones takes the clone's name (its own with the clone's suffix) and is
/// external exactly when that symbol is not local.
void NameAfterClone(DebugInfoWalk& walk, SymbolRecord& record);
/// The span of the DW_AT_ranges list at `offset`.
RangeSpan RangesOf(const DebugInfoWalk& walk, std::uint32_t offset, std::uint32_t base);

/// The offset a DW_AT_data_member_location gives: a DW_OP_plus_uconst block,
/// or in a foreign unit a constant; false for any other value.
bool DataMemberOffset(const DebugInfoWalk& walk, const AttributeRead& read, std::uint32_t& offset);
/// The declaration lists `attribute` among its attribute/form pairs.
bool HasAttribute(const Declaration& decl, std::uint32_t attribute);
/// Traces the start of an entry met by a follow or a scan. (Inline: every
/// such entry asks, and only a trace writes.)
void TraceEntryStartLine(DebugInfoWalk& walk, const Declaration& decl, std::uint32_t code,
                         std::size_t pos);
inline void TraceEntryStart(DebugInfoWalk& walk, const Declaration& decl, std::uint32_t code,
                            std::size_t pos) {
  if (walk.run().tracing()) TraceEntryStartLine(walk, decl, code, pos);
}

// Names from the DWARF tree of C++ units.

/// The DW_AT_name of the unit's entry at `offset`; empty without one.
std::string EntryName(const DebugInfoWalk& walk, std::uint32_t offset);
/// Prefixes record 0's name (and its static copies') with the namespaces and
/// classes that enclose the declaration of the top-level entry (declared by
/// `decl`).
void QualifyName(DebugInfoWalk& walk, const Declaration& decl);

/// The static copy of record 0 made under -g for a LOCAL_S variable.
void AddStaticCopy(DebugInfoWalk& walk);

/// The record the type rules write to, and a note that it was written.
/// (Inline: the type rules call it for nearly every value they take.)
inline SymbolRecord& TypedRecord(DebugInfoWalk& walk, std::size_t index) {
  walk.records_touched = std::max(walk.records_touched, index);
  walk.state.member_list_token = 0;  // the records no longer match a kept expansion
  return walk.state.table[index];
}

}  // namespace quenmar::dwarf
