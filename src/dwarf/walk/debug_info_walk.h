#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/format/abbrev_directory.h"
#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/unit_read_context.h"
#include "dwarf/location/location.h"
#include "dwarf/symbols/symbol_state.h"
#include "dwarf/walk/entry_index.h"
#include "dwarf/walk/expansion_memo.h"
#include "dwarf/walk/local_scopes.h"

namespace quenmar::dwarf {

inline constexpr std::uint32_t kUnitTimeBudgetMs = 5000;
inline constexpr std::size_t kMemberStoreLimit = 150000;
inline constexpr int kMaxMemberNest = 12;
/// Nested ConvertEntry calls for one symbol. The cycle check bounds type
/// chains only by the entry count, and unnamed members can repeat a
/// structure without the nest growing; deeper than this the symbol is
/// dropped instead of exhausting the stack. Real programs stay far below.
inline constexpr int kMaxConversionDepth = 256;

/// The state of the compilation unit being converted.
struct UnitContext {
  std::uint32_t unit_low = 0;
  std::uint32_t unit_high = 0;
  /// The compile unit's DW_AT_low_pc: the base address of its location and
  /// range lists, which stays when a foreign unit's DW_AT_ranges move
  /// unit_low to the lowest range start.
  std::uint32_t unit_base = 0;
  std::uint32_t function_low = 0;
  std::uint32_t function_high = 0;
  FrameBaseState frame_base;
  /// The CFA rules over the current function when its frame base is
  /// DW_OP_call_frame_cfa, read when its entry is complete.
  CfaRules cfa_rules;
  /// The range of the lexical block or inlined call of a foreign unit being
  /// read (0, 0: none of its own).
  std::uint32_t scope_low = 0;
  std::uint32_t scope_high = 0;
  /// The foreign unit's subprograms, blocks and inlined calls met so far,
  /// each as its attributes left it: the scopes of the locals after them.
  KeptScopes scopes;
  FixedText<257> unit_name;
  FixedText<257> function_name;
  /// A foreign compile unit's DW_AT_ranges offset: its list is read once the
  /// unit's DW_AT_low_pc, the list's base, is known.
  std::uint32_t unit_ranges = 0;
  bool has_unit_ranges = false;
};

/// Everything the walk over .debug_info keeps for one run. Allocated once
/// per run (the symbol table is large); per-unit parts are refilled.
/// One attribute as the rules see it: its attribute/form pair and the value read.
struct AttributeRead {
  AttributeSpec attribute_spec;
  AttributeValue value;
  std::string op_text;  // decoded operation or encoding name, for the trace
  bool last = false;    // the last attribute/form pair of the declaration
};

struct DebugInfoWalk {
  DebugInfoWalk(DwarfRun& dwarf_run, OutputFile& symbol_file);

  DwarfRun& dwarf;
  OutputFile& file;
  AbbrevDirectory abbrevs;
  EntryIndex index;
  UnitContext unit;
  SymbolState state;

  /// The millisecond tick count; tests replace it to simulate slow units.
  std::function<std::uint32_t()> clock;
  /// Writes the completed symbol of record 0; 1 when written. EmitSymbol by
  /// default; tests replace it to look at the finished records.
  std::function<int(DebugInfoWalk&)> emit;
  /// Told, after the entry that took it there, that the unit ran over its
  /// time budget; the unit then ends. PostTimeOver by default.
  std::function<void(DebugInfoWalk&, std::uint32_t elapsed)> time_over;

  std::size_t section_start = 0;  // image position of .debug_info
  std::size_t section_end = 0;    // end of .debug_info, cut to the image
  /// How the unit being walked is read: made once per unit from its entry
  /// of the unit chain (MakeUnitReadContext) before its abbreviations.
  UnitReadContext unit_read;
  std::size_t records_touched = 0;  // highest working record written (for clearing)
  /// The offset in .debug_info of the top-level entry being converted.
  std::uint32_t top_entry_offset = 0;
  TargetFamily target = TargetFamily::kExtended;
  int depth = 0;                  // nested ConvertEntry calls
  int deepest = 0;                // the deepest depth reached (while expansions are kept)
  /// Units whose conversion started with an empty unit context. A unit that
  /// ends before (too many entries, a type cycle) keeps the last unit's
  /// name for its progress line.
  std::uint64_t units_reset = 0;
  /// Entries converted by the entry rules (units, subprograms, variables,
  /// labels, blocks); an expansion that reached one is not kept.
  std::uint64_t entry_rule_entries = 0;
  /// Member expansions of this unit, reused while the trace is off; tests
  /// switch the reuse off to compare with the plain walk.
  ExpansionMemo expansions;
  bool reuse_expansions = true;
  /// Expansions being scanned to be kept, one inside another, and the
  /// questions asked of the expansion list meanwhile (ExpansionEffect).
  int keeping_depth = 0;
  std::vector<NestingQuery> nesting_queries;
  /// The attribute being read at each conversion depth, and the one of
  /// SkipEntry: kept for the walk, as every entry would otherwise start its
  /// 256-byte value afresh.
  std::vector<AttributeRead> attribute_reads =
      std::vector<AttributeRead>(kMaxConversionDepth + 1);
  AttributeRead skip_read;

  RunContext& run() { return dwarf.run; }
  const ByteReader& reader() const { return dwarf.inputs.reader; }
};

/// Converts the whole .debug_info section with the given walk state.
void WalkDebugInfo(DebugInfoWalk& walk);

/// Converts the section as WalkDebugInfo does, with `helpers` more threads
/// converting later units ahead while this one writes (units_ahead.h). The
/// walk must write with EmitSymbol, and only without a trace. Each helper's
/// tick count is a copy of `helper_clock` (the system's by default).
void WalkDebugInfoWithHelpers(DebugInfoWalk& walk, std::size_t helpers);
void WalkDebugInfoWithHelpers(DebugInfoWalk& walk, std::size_t helpers,
                              const std::function<std::uint32_t()>& helper_clock);

/// Sets the walk's section fields from .debug_info; false when there is none.
bool StartDebugInfo(DebugInfoWalk& walk);

/// Walks the unit and posts its progress line; false when .debug_abbrev is
/// missing (the walk then ends).
bool WalkUnitAt(DebugInfoWalk& walk, const ChainUnit& unit, int unit_number);

/// The start of a unit's progress line, "{0x%08X}.debug_info[%4d] ".
std::string UnitProgressStart(std::size_t pos, int unit_number);
/// Completes the progress line with the unit's time, the member store's
/// count and the unit name, and posts it.
void PostUnitProgress(DebugInfoWalk& walk, std::string progress, std::uint32_t spent,
                      const FixedText<257>& unit_name);

/// Posts the time-over message with the member store's count.
void PostTimeOver(DebugInfoWalk& walk, std::uint32_t elapsed);
/// After a top-level entry: when the member store has reached its limit
/// while members are still stored, posts the message, notes the limit in
/// the symbol state (the rules then act as if -x and -z were given,
/// MemberSwitchOn) and returns true (the unit ends there).
bool MemberLimitReached(DebugInfoWalk& walk);

/// Takes the unit of the chain, reads its abbreviations and converts it;
/// false when .debug_abbrev is missing (the walk then ends).
bool ReadUnit(DebugInfoWalk& walk, const ChainUnit& unit);

/// Empties and refills the abbreviation directory from `abbrev_offset` of
/// .debug_abbrev; false when there is no .debug_abbrev section.
bool ParseAbbreviations(DebugInfoWalk& walk, std::uint32_t abbrev_offset);

/// The first pass over the unit being walked: indexes its entries (at most
/// 50000).
void BuildEntryIndex(DebugInfoWalk& walk);

/// Looks `reference` up in the entry index (with its trace line); sets it to
/// 0 when not found. Returns the 1-based index position or 0.
std::size_t FindEntry(DebugInfoWalk& walk, std::uint32_t& reference);

/// The 0-based index position of the first entry whose type chain loops, or
/// the index size when there is none.
std::size_t CheckTypeCycles(DebugInfoWalk& walk);

/// The conversion pass of the unit being walked.
void WalkUnit(DebugInfoWalk& walk);

/// The unit reader's ReadEntryCode, ReadUnitAttribute and SkipUnitAttribute
/// on the unit being walked.
inline std::size_t ReadEntryCode(const DebugInfoWalk& walk, std::size_t pos, std::uint32_t& code,
                                 const Declaration*& decl) {
  return ReadEntryCode(walk.unit_read, walk.reader(), walk.abbrevs, pos, code, decl);
}
inline std::size_t ReadUnitAttribute(const DebugInfoWalk& walk, const AttributeSpec& pair,
                                     AttributeValue& value, std::size_t pos) {
  return ReadUnitAttribute(walk.unit_read, walk.reader(), pair, value, pos);
}
inline std::size_t SkipUnitAttribute(const DebugInfoWalk& walk, std::uint32_t form, std::size_t pos,
                                     std::uint32_t& form_read) {
  return SkipUnitAttribute(walk.unit_read, walk.reader(), form, pos, form_read);
}

// Entry conversion.

/// Applies the conversion rules to the entry whose attributes start at
/// `pos`; returns the position after its attributes (children are left to
/// the walk). `index` is the current record index, moved by member rules.
std::size_t ConvertEntry(DebugInfoWalk& walk, std::size_t pos, const Declaration& decl, int nest,
                         std::size_t& index, std::uint32_t owner);
/// Converts the type entry a DW_FORM_ref_addr value names, if indexed.
void FollowType(DebugInfoWalk& walk, std::uint32_t reference, int nest, std::size_t& index);
/// The flat scan for `wanted` entries after a structure or array entry.
std::size_t ScanChildren(DebugInfoWalk& walk, std::size_t pos, std::uint32_t wanted, int nest,
                         std::size_t& index, std::uint32_t owner);
/// The member scan of a structure whose children start at `pos`: the flat
/// scan, or the scan of the structure's own data members where the unit
/// reads only those (UnitReadContext::scans_direct_members).
std::size_t ScanMembers(DebugInfoWalk& walk, std::size_t pos, int nest, std::size_t& index,
                        std::uint32_t owner);
/// Reads and traces an entry's attributes without rules; `drop` drops the symbol.
std::size_t SkipEntry(DebugInfoWalk& walk, std::size_t pos, const Declaration& decl, bool drop);
/// Gives a member its record; false when the working records are full.
bool NextMemberRecord(DebugInfoWalk& walk, std::size_t& index);
/// The member scan of a structure whose children start at `children_pos`,
/// replayed from the unit's earlier expansions when it would read the same.
void ExpandMembers(DebugInfoWalk& walk, std::size_t children_pos, int member_nest,
                   std::size_t& index, std::uint32_t owner);

// Symbol state.

void CompleteSizes(DebugInfoWalk& walk);
void ResetSymbolState(DebugInfoWalk& walk);
void ResetUnitState(DebugInfoWalk& walk);

}  // namespace quenmar::dwarf
