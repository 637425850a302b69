/*
 * Turns one .debug_info entry into symbol records by reading its attributes in order and handing
 * each to the rules. An opening rule runs first, then entry and type rules for each attribute,
 * then a closing rule, with one EntryPlace carrying the position and record index between them.
 * Members first have to obtain a record of their own. Entries that are refused are still read to
 * the end of their attributes, so the caller can carry on from the returned position.
 */
#include <algorithm>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/dwarf_names.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// Counts nested ConvertEntry calls for the depth guard.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

void TraceAttribute(DebugInfoWalk& walk, int nest, std::uint32_t tag, const AttributeRead& read) {
  RunContext& run = walk.run();
  std::string attribute, form;
  AttributeName(run, attribute, read.attribute_spec.attribute);
  FormName(run, form, read.attribute_spec.form);
  run.TraceFormat(&walk.file, "/ [%2d] Tag[0x%02X] %s %s %s %s\n", nest, tag, attribute.c_str(),
                  form.c_str(), read.value.text().c_str(), read.op_text.c_str());
}

// The member preamble; false when the member was skipped (pos is then set).
bool EnterMember(DebugInfoWalk& walk, const Declaration& decl, int nest, std::size_t& index,
                 std::size_t& pos) {
  const ConvertOptions& options = walk.run().options();
  // The nest limit spares record 0: a member at nest 12 is skipped when index is 1 or more, but
  // goes on when index is 0.
  if (!walk.state.alive() || LocalStructsOff(options, walk.state) ||
      MembersOff(options, walk.state) || (index > 0 && nest >= kMaxMemberNest)) {
    pos = SkipEntry(walk, pos, decl, true);
    return false;
  }
  // Full working records do not drop the symbol, unlike the cases above; it keeps the members it
  // already has.
  if (!NextMemberRecord(walk, index)) {
    pos = SkipEntry(walk, pos, decl, false);
    return false;
  }
  TypedRecord(walk, index).nest = nest;
  return true;
}

}  // namespace

// Sets op_text from the first operation of a block1 or block2 value, or from a one-byte encoding;
// any other value leaves op_text as it was.
void DescribeTracedValue(DebugInfoWalk& walk, AttributeRead& read) {
  const std::uint32_t form = FormOf(read);
  // The rules classify a block by its bytes; the decoded operation is shown only.
  if (form == kFormBlock1 || form == kFormBlock2) {
    const ByteReader block = read.value.AreaReader(walk.reader().byte_order_flag());
    LocationOp first;
    DecodeLocationOp(block, 0, OperationSetOf(walk.dwarf, walk.unit_read), first, &read.op_text);
  } else if (read.attribute_spec.attribute == kAtEncoding && form == kFormData1) {
    EncodingName(walk.run(), read.op_text, read.value.Number());
  }
}

std::size_t ConvertEntry(DebugInfoWalk& walk, std::size_t pos, const Declaration& decl, int nest,
                         std::size_t& index, std::uint32_t structure_offset) {
  // Tested before the guard counts this call, so depth runs from 1 to 256 below and stays within
  // the 257 slots of attribute_reads.
  if (walk.depth >= kMaxConversionDepth) return SkipEntry(walk, pos, decl, true);
  DepthGuard guard(walk.depth);
  walk.deepest = std::max(walk.deepest, walk.depth);
  RunContext& run = walk.run();
  // Taken before EnterMember can move index to the member's own record.
  const std::size_t index_at_start = index;
  if (index > walk.state.highest_used) {
    // The member list reaches as far as highest_used: a longer one is a
    // different list.
    walk.state.highest_used = index;
    walk.state.member_list_token = 0;
  }
  const bool member = decl.tag == kTagMember ||
                      (decl.tag == kTagInheritance && walk.unit_read.reads_classes());
  if (member && !EnterMember(walk, decl, nest, index, pos)) return pos;
  // Only the entry rules' tags need their rule asked for each attribute.
  const bool entry_rule = HasEntryRule(decl.tag);
  if (entry_rule) ++walk.entry_rule_entries;

  // The trace switches on only between a unit's top-level entries.
  const bool tracing = run.tracing();
  std::string tag_name;
  TagName(run, tag_name, decl.tag);
  if (structure_offset != 0 && tracing) {
    run.TraceFormat(&walk.file, "/ss{0x%04X} Tag[%s] Index[%d] Sindex[%d] Nest[%d] Sym[%s]\n",
                    structure_offset, tag_name.c_str(), static_cast<int>(index), static_cast<int>(index_at_start),
                    nest, walk.state.table[index_at_start].name.c_str());
  }
  EntryPlace place{decl, nest, index, index_at_start, structure_offset, pos, index};
  ApplyOpeningRule(walk, place);
  // A conversion nested inside a rule uses the next depth's slot, so it cannot overwrite the
  // attribute still in use here.
  AttributeRead& read = walk.attribute_reads[static_cast<std::size_t>(walk.depth)];
  for (std::size_t i = 0; i < decl.attribute_specs.size(); ++i) {
    read.attribute_spec = decl.attribute_specs[i];
    read.last = i + 1 == decl.attribute_specs.size();
    pos = ReadRuleAttribute(walk, pos, read, tracing);
    place.pos = pos;
    if (tracing) TraceAttribute(walk, nest, decl.tag, read);
    if (entry_rule) ApplyEntryRule(walk, place, read);
    // Asked again for each attribute, since a rule may have dropped the symbol; reading continues
    // regardless so that pos reaches the entry's end.
    if (walk.state.alive()) ApplyTypeRule(walk, place, read);
  }
  if (tracing) {
    run.TraceFormat(&walk.file, "/Null entry<0x%04X>[%2d] Tag[%s]\n", structure_offset, nest,
                    tag_name.c_str());
  }
  place.pos = pos;
  if (walk.state.alive()) ApplyClosingRule(walk, place);
  KeepLocalScope(walk, place);
  return pos;
}

}  // namespace quenmar::dwarf
