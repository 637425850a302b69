// Entry rules: what the attributes of units, subprograms, variables,
// parameters, labels, lexical blocks and inlined calls do to record 0 and
// the unit context.
#include "common/text_match.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/frame_places.h"
#include "dwarf/location/location_codes.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// Returns a reference into the state's table, so whatever a rule writes through it lands in the
// record that AddStaticCopy later copies.
SymbolRecord& Record0(DebugInfoWalk& walk) { return walk.state.table[0]; }

// A block attribute's bytes (those the value area holds); past them the
// reader gives zero, as the rest of the area would.
ByteReader BlockOf(const DebugInfoWalk& walk, const AttributeRead& read) {
  const ByteReader area = read.value.AreaReader(walk.reader().byte_order_flag());
  // The declared length is capped by what the area holds: a length of 10 over an area of 4 bytes
  // gives a reader of 4.
  return ByteReader(area.Bytes(0, std::min<std::size_t>(read.value.length, area.size())),
                    area.byte_order_flag());
}

// Copies the bounds as they stand at this moment; a later change to the unit's function range does
// not reach the record.
void SetFunctionRange(DebugInfoWalk& walk, SymbolRecord& record) {
  record.fstart = walk.unit.function_low;
  record.fend = walk.unit.function_high;
}

// A local's range: the function range in a vendor unit, its scope's in a
// foreign one (ScopeOfLocal).
void SetScopeRange(const LocalScope& scope, SymbolRecord& record) {
  record.fstart = scope.low;
  record.fend = scope.high;
}

void SetUnitRange(DebugInfoWalk& walk, SymbolRecord& record) {
  record.fstart = walk.unit.unit_low;
  record.fend = walk.unit.unit_high;
}

// A follow from record 0's own attribute leaves the current index as it was.
void FollowFromSymbol(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  // place.index is a reference member, so it can be moved even through a const place. Without the
  // restore, the entry's following attributes could work on whatever index the follow ended at.
  const std::size_t before = place.index;
  FollowType(walk, read.value.Number(), Record0(walk).nest, place.index);
  place.index = before;
}

void CompileUnitRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  place.index = 0;
  SymbolRecord& record = Record0(walk);
  const std::uint32_t form = FormOf(read);
  switch (read.attribute_spec.attribute) {
    case kAtName:
      if (form != kFormString) return;
      // The base name is stored in the unit first and the record reads it back from there, so both
      // hold the same text. AddStaticCopy uses the unit's copy for statics outside a function.
      walk.unit.unit_name = BaseName(read.value.text_view());
      record.name = walk.unit.unit_name.view();
      record.ident = kIdentUnit;
      return;
    case kAtLowPc:
      if (form != kFormAddr) return;
      // One address sets three values that can part later: CloseForeignUnitEntry may replace
      // unit_low and fstart with the span of the unit's ranges, while unit_base stays as the base
      // for range and location lists.
      walk.unit.unit_base = walk.unit.unit_low = record.fstart = read.value.Number();
      return;
    case kAtHighPc:
      if (form == kFormAddr) {
        walk.unit.unit_high = record.fend = read.value.Number();
      } else if (std::uint32_t length = 0; ForeignConstant(walk, read, length)) {
        // A constant is a length counted from the low address read so far: low 0x1000 and length
        // 0x200 give 0x1200. DW_AT_low_pc therefore has to come before it in the entry.
        walk.unit.unit_high = record.fend = walk.unit.unit_low + length;
      }
      return;
    case kAtRanges:
      if (walk.unit_read.reads_standard_program_attributes() && form == kFormData4) {
        // Only the offset is kept here. The list is resolved against unit_base, which a later
        // attribute of the same entry may still set, so CloseForeignUnitEntry reads it afterwards.
        walk.unit.unit_ranges = read.value.Number();
        walk.unit.has_unit_ranges = true;
      }
      return;
    default:
      return;
  }
}

void FrameBaseRule(DebugInfoWalk& walk, const AttributeRead& read) {
  // A 4-byte value is the offset of a location list, whose rows go to record 0 and leave
  // unit.frame_base alone. A block replaces the frame base instead.
  if (FormOf(read) == kFormData4) {
    walk.state.record0_rows = true;
    ApplyLocationList(walk.dwarf, walk.unit_read, &walk.file, read.value.Number(),
                      walk.unit.unit_base, Record0(walk));
  } else if (FormOf(read) == kFormBlock1) {
    walk.unit.frame_base = FrameBaseFromBlock(walk.dwarf, walk.unit_read, BlockOf(walk, read));
    // Rules read for an earlier frame base must not outlive it. ReadCallFrameRules fills them
    // again once the function's attributes are complete.
    walk.unit.cfa_rules.clear();
  }
}

void SubprogramLowPc(DebugInfoWalk& walk, std::uint32_t address) {
  SymbolRecord& record = Record0(walk);
  record.located = 1;
  walk.unit.function_low = record.location = address;
  // The external flag as known now picks the kind: a static function gets the unit's range, an
  // external one a zero range. Because the flag may still be unread at this point,
  // CloseForeignSubprogram runs this function again at the end of the entry.
  if (record.external == 0) {
    record.ident = kIdentStaticProgram;
    SetUnitRange(walk, record);
  } else {
    record.ident = kIdentProgram;
    record.fstart = record.fend = 0;
  }
  record.kind = 0;
}

// A function that the compiler split into parts: its entry is where the
// first range begins, its range spans all parts.
void SubprogramRanges(DebugInfoWalk& walk, std::uint32_t offset) {
  const RangeSpan span = RangesOf(walk, offset, walk.unit.unit_base);
  // A list that gives no span leaves the location and range as they were.
  if (!span.found) return;
  // This has to precede the two assignments below, because SubprogramLowPc sets function_low to
  // the entry address. With parts 0x2000-0x2040 and then 0x1000-0x1010, the location becomes
  // 0x2000 and the range 0x1000 to 0x2040. An entry address already taken from DW_AT_low_pc is
  // kept.
  if (Record0(walk).located == 0) SubprogramLowPc(walk, span.first_begin);
  walk.unit.function_low = span.low;
  walk.unit.function_high = span.high;
}

void SubprogramRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  SymbolRecord& record = Record0(walk);
  const std::uint32_t form = FormOf(read);
  switch (read.attribute_spec.attribute) {
    case kAtDeclFile:
      // A foreign function cleared all this when its entry began.
      if (walk.unit_read.starts_each_function_afresh()) return;
      // In the remaining units this attribute marks the start of a function's data, so what the
      // previous function left is dropped here. A range or frame base read earlier in the same
      // entry would be lost too.
      walk.unit.function_low = walk.unit.function_high = 0;
      walk.unit.frame_base = {};
      walk.unit.cfa_rules.clear();
      return;
    case kAtName:
      if (form != kFormString) return;
      {
        const std::string_view text = read.value.text_view();
        const std::size_t end =
            walk.unit_read.keeps_whole_function_names() ? text.size() : text.find('(');
        // Without a parenthesis find gives npos, and the minimum then falls back to the length
        // limit; substr stops at the end of the text. "area(int)" becomes "area" unless the unit
        // keeps whole names.
        record.name = text.substr(0, std::min(end, kMaxProgramNameChars));
        // Kept beyond this entry because AddStaticCopy appends it to the names of statics found
        // inside the function.
        walk.unit.function_name = record.name.view();
      }
      return;
    case kAtExternal:
      if (form == kFormFlag) record.external = read.value.area[0];
      return;
    case kAtType:
      if (form == kFormRefAddr) FollowFromSymbol(walk, place, read);
      return;
    case kAtFrameBase:
      FrameBaseRule(walk, read);
      return;
    case kAtLowPc:
      if (form == kFormAddr) SubprogramLowPc(walk, read.value.Number());
      return;
    case kAtHighPc:
      if (form == kFormAddr) {
        walk.unit.function_high = read.value.Number();
      } else if (std::uint32_t length = 0; ForeignConstant(walk, read, length)) {
        // As with the unit, the constant is added to the low address already read, so function_low
        // must be set first.
        walk.unit.function_high = walk.unit.function_low + length;
      }
      return;
    case kAtRanges:
      if (walk.unit_read.reads_standard_program_attributes() && form == kFormData4)
        SubprogramRanges(walk, read.value.Number());
      return;
    case kAtSpecification:
    case kAtAbstractOrigin:
      ApplyOrigin(walk, place, read);
      return;
    case kAtInline:
      // Only noted here: whether the instance has code is known after its last attribute, and
      // CloseForeignSubprogram decides then.
      if (walk.unit_read.skips_abstract_instances()) walk.state.abstract_instance = true;
      return;
    default:
      return;
  }
}

// The CFA rules where a single-expression local holds: its function's, cut
// to the block or inlined call whose range it takes.
CfaRules ScopeCfaRules(const LocalScope& scope) {
  // A null pointer stands for a scope without rules and yields an empty set.
  if (scope.cfa_rules == nullptr) return {};
  if (!scope.within_block) return *scope.cfa_rules;
  return RulesWithin(*scope.cfa_rules, scope.low, scope.high);
}

void ApplyBlockLocation(DebugInfoWalk& walk, const AttributeRead& read) {
  SymbolRecord& record = Record0(walk);
  const LocalScope scope = ScopeOfLocal(walk);
  const BlockLocation where = ClassifyLocationBlock(
      walk.dwarf, walk.unit_read, BlockOf(walk, read), scope.frame_base, ScopeCfaRules(scope));
  switch (where.kind) {
    case BlockLocation::Kind::kNoEffect:
      return;
    case BlockLocation::Kind::kNon:
      // The record gets its scope's range but no location, and located is left untouched.
      record.ident = kIdentNon;
      SetScopeRange(scope, record);
      return;
    case BlockLocation::Kind::kAddress:
      record.located = 1;
      record.location = where.address;
      if (record.external == 0) {
        record.ident = kIdentLocalStatic;
        // A non-zero function_low means the static lies inside a function and takes that
        // function's range. Zero, as left by an external variable or a lexical block, selects the
        // unit's range.
        if (walk.unit.function_low != 0) {
          SetFunctionRange(walk, record);
        } else {
          SetUnitRange(walk, record);
        }
        // The copy duplicates record 0 as it is now, so it comes after location, range and flags
        // are set. The name must have been read by then as well.
        AddStaticCopy(walk);
      } else {
        record.ident = kIdentVariable;
      }
      return;
    case BlockLocation::Kind::kRegister:
    case BlockLocation::Kind::kFrame:
      record.located = 1;
      record.ident =
          where.kind == BlockLocation::Kind::kFrame ? kIdentLocalFrame : kIdentLocalRegister;
      SetScopeRange(scope, record);
      // When the block sets no register codes, the record keeps those it had.
      if (where.registers_set) {
        record.regcode = where.regcode;
        record.regop1 = where.regop1;
        record.regop2 = where.regop2;
      }
      record.regn = where.regn.view();
      // A first row whose end is zero means the block gave no rows; floc and the rows flag then
      // stay as they were.
      if (where.rows[0].end != 0) {
        record.floc = where.rows;
        walk.state.record0_rows = true;
      }
      return;
  }
}

void ApplyListLocation(DebugInfoWalk& walk, const AttributeRead& read) {
  SymbolRecord& record = Record0(walk);
  record.located = 1;
  record.ident = kIdentLocalRegister;
  const LocalScope scope = ScopeOfLocal(walk);
  // Ident and range are filled in before the list is applied, since ApplyLocationList receives
  // this same record and works on top of them.
  SetScopeRange(scope, record);
  walk.state.record0_rows = true;
  ApplyLocationList(walk.dwarf, walk.unit_read, &walk.file, read.value.Number(), walk.unit.unit_base,
                    record, scope.cfa_rules != nullptr ? *scope.cfa_rules : CfaRules{});
}

void VariableRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  SymbolRecord& record = Record0(walk);
  const ConvertOptions& options = walk.run().options();
  const std::uint32_t form = FormOf(read);
  switch (read.attribute_spec.attribute) {
    case kAtName:
      if (form != kFormString) return;
      record.name = read.value.text_view();
      // A parameter is dropped as soon as its name is read if locals are switched off or its scope
      // is not a function with code. Variables are not tested here; their check follows the
      // location.
      if (place.decl.tag == kTagFormalParameter &&
          (options.no_locals != kOff || !ScopeOfLocal(walk).in_function_with_code)) {
        walk.state.Drop();
      }
      return;
    case kAtExternal:
      if (form != kFormFlag) return;
      record.external = read.value.area[0];
      // An external variable ends the function context: a static located after it, with no new
      // function in between, takes the unit's range and a copy named after the unit.
      if (record.external != 0) walk.unit.function_low = 0;
      return;
    case kAtType:
      if (form == kFormRefAddr) FollowFromSymbol(walk, place, read);
      return;
    case kAtSpecification:
    case kAtAbstractOrigin:
      ApplyOrigin(walk, place, read);
      return;
    case kAtLocation:
      if (form == kFormBlock1 || form == kFormBlock2) {
        ApplyBlockLocation(walk, read);
      } else if (form == kFormData4) {
        ApplyListLocation(walk, read);
      } else {
        // Other forms leave before the check below, so a variable without a usable location form
        // is not dropped by this attribute.
        return;
      }
      // Asked after the location is applied, so the state passed in already holds the ident chosen
      // for the variable.
      if (LocalSymbolsOff(options, walk.state)) walk.state.Drop();
      return;
    default:
      return;
  }
}

void LabelRule(DebugInfoWalk& walk, const AttributeRead& read) {
  SymbolRecord& record = Record0(walk);
  const std::uint32_t form = FormOf(read);
  const std::uint32_t attribute = read.attribute_spec.attribute;
  if (attribute == kAtName && form == kFormString) {
    record.name = read.value.text_view();
    record.ident = kIdentLabel;
    record.kind = 0;
  } else if (attribute == kAtExternal && form == kFormFlag) {
    record.external = read.value.area[0];
  } else if ((attribute == kAtLowPc || attribute == kAtLocation) && form == kFormAddr) {
    record.located = 1;
    record.location = read.value.Number();
    // Labels also move the unit's function range: an address in DW_AT_low_pc sets its start, one
    // in DW_AT_location its end. The block form below changes only the record.
    if (attribute == kAtLowPc) {
      walk.unit.function_low = record.location;
    } else {
      walk.unit.function_high = record.location;
    }
  } else if ((attribute == kAtLowPc || attribute == kAtLocation) && form == kFormBlock1) {
    std::uint32_t address = 0;
    // If the block yields no address, the label stays as it was, without being marked as located.
    if (LabelBlockAddress(walk.dwarf, walk.unit_read, BlockOf(walk, read), address)) {
      record.located = 1;
      record.location = address;
    }
  }
}

// In a foreign unit a lexical block's or inlined call's own range (low_pc
// with high_pc, or the span of its ranges) is the scope of its locals.
void ScopeRangeRule(DebugInfoWalk& walk, const AttributeRead& read) {
  // Other units take the range of their locals from the function bounds, so the scope fields are
  // left alone there.
  if (!walk.unit_read.holds_locals_over_their_scope()) return;
  UnitContext& unit = walk.unit;
  const std::uint32_t form = FormOf(read);
  std::uint32_t length = 0;
  switch (read.attribute_spec.attribute) {
    case kAtLowPc:
      if (form == kFormAddr) unit.scope_low = read.value.Number();
      return;
    case kAtHighPc:
      if (form == kFormAddr) {
        unit.scope_high = read.value.Number();
      } else if (ForeignConstant(walk, read, length)) {
        // The length counts from scope_low, which must have been read already: 0x1040 with length
        // 0x20 ends at 0x1060.
        unit.scope_high = unit.scope_low + length;
      }
      return;
    case kAtRanges:
      if (form == kFormData4) {
        const RangeSpan span = RangesOf(walk, read.value.Number(), unit.unit_base);
        // Both bounds change together or not at all, so a list without a span keeps the earlier
        // scope.
        if (span.found) {
          unit.scope_low = span.low;
          unit.scope_high = span.high;
        }
      }
      return;
    default:
      return;
  }
}

// A lexical block ends the vendor function range of the locals after it.
void LexicalBlockRule(DebugInfoWalk& walk, const AttributeRead& read) {
  // This runs for each attribute of the block, not once per block. It is harmless to the scope,
  // whose bounds live in separate fields that ScopeRangeRule sets.
  walk.unit.function_low = walk.unit.function_high = 0;
  ScopeRangeRule(walk, read);
}

}  // namespace

void CloseForeignUnitEntry(DebugInfoWalk& walk) {
  if (!walk.unit.has_unit_ranges) return;
  const RangeSpan span = RangesOf(walk, walk.unit.unit_ranges, walk.unit.unit_base);
  // Without a span, the bounds from DW_AT_low_pc and DW_AT_high_pc stay in force. unit_base is not
  // changed in either case.
  if (!span.found) return;
  walk.unit.unit_low = Record0(walk).fstart = span.low;
  walk.unit.unit_high = Record0(walk).fend = span.high;
}

namespace {

// The CFA rules of a function whose frame base is DW_OP_call_frame_cfa,
// once its entry address and range are known.
void ReadCallFrameRules(DebugInfoWalk& walk) {
  UnitContext& unit = walk.unit;
  if (!walk.unit_read.has_call_frame_frame_base() || unit.frame_base.op != kOpCallFrameCfa) return;
  const SymbolRecord& record = Record0(walk);
  // The entry can differ from the start of the range: a split function entered at 0x2000 may have
  // a part at 0x1000. function_low serves only when the record has no location.
  const std::uint32_t entry = record.located != 0 ? record.location : unit.function_low;
  unit.cfa_rules =
      FunctionCfaRules(walk.dwarf.inputs.frames, entry, unit.function_low, unit.function_high);
}

}  // namespace

void CloseForeignSubprogram(DebugInfoWalk& walk) {
  ReadCallFrameRules(walk);
  SymbolRecord& record = Record0(walk);
  // The test needs both facts, which may arrive in any order within the entry, so it waits until
  // here. An abstract instance that does have code is kept.
  if (walk.state.abstract_instance && record.located == 0) {
    walk.state.Drop();
    return;
  }
  const bool program = record.ident == kIdentProgram || record.ident == kIdentStaticProgram;
  if (record.located == 0 || !program) return;
  // Renaming comes before the SubprogramLowPc call below because it can also change the external
  // flag, from which that call picks the kind.
  if (walk.unit_read.names_clones_after_their_elf_symbols()) NameAfterClone(walk, record);
  // LLVM writes DW_AT_external after DW_AT_low_pc: the kind follows the
  // whole entry, the function's range stays as its attributes left it.
  const std::uint32_t function_low = walk.unit.function_low;
  // This call overwrites function_low with the entry address, hence the save and restore around
  // it. For a function entered at 0x2000 whose range starts at 0x1000, 0x1000 must survive.
  SubprogramLowPc(walk, record.location);
  walk.unit.function_low = function_low;
}

void AddStaticCopy(DebugInfoWalk& walk) {
  SymbolState& state = walk.state;
  if (walk.run().options().globalize_statics == kOff) return;
  // Once all copy slots are taken, further statics get no copy; record 0 itself is unaffected.
  if (state.static_copy_count >= kWorkingRecords) return;
  SymbolRecord& copy = state.table[kStaticCopyBase + state.static_copy_count++];
  copy = state.table[0];
  copy.ident = kIdentVariable;
  const FixedText<257>& place =
      walk.unit.function_low == 0 ? walk.unit.unit_name : walk.unit.function_name;
  std::string name(state.table[0].name.view());
  name += '@';
  name += place.view();
  copy.name = name;
}

// A tag added to the switch in ApplyEntryRule has to be added here as well, or its rule is not
// reached.
bool HasEntryRule(std::uint32_t tag) {
  switch (tag) {
    case kTagCompileUnit:
    case kTagSubprogram:
    case kTagVariable:
    case kTagFormalParameter:
    case kTagLabel:
    case kTagLexicalBlock:
    case kTagInlinedSubroutine: return true;
    default: return false;
  }
}

void ApplyEntryRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  switch (place.decl.tag) {
    case kTagCompileUnit: return CompileUnitRule(walk, place, read);
    case kTagSubprogram: return SubprogramRule(walk, place, read);
    case kTagVariable:
    case kTagFormalParameter: return VariableRule(walk, place, read);
    case kTagLabel: return LabelRule(walk, read);
    case kTagLexicalBlock: return LexicalBlockRule(walk, read);
    // Goes straight to the range rule, so unlike a lexical block an inlined call leaves the unit's
    // function range intact.
    case kTagInlinedSubroutine: return ScopeRangeRule(walk, read);
    default:
      return;
  }
}

}  // namespace quenmar::dwarf
