// Following type references and scanning for members and subranges.
#include "common/run_context.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/dwarf_names.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {

void TraceEntryStartLine(DebugInfoWalk& walk, const Declaration& decl, std::uint32_t code,
                         std::size_t pos) {
  RunContext& run = walk.run();
  std::string tag_name;
  TagName(run, tag_name, decl.tag);
  run.TraceFormat(&walk.file, "/++++++ Tag[%s] .debug_addrev entry[% 3d] [0x%04X]\n",
                  tag_name.c_str(), code, static_cast<unsigned>(pos));
}

bool HasAttribute(const Declaration& decl, std::uint32_t attribute) {
  for (const AttributeSpec& pair : decl.attribute_specs) {
    if (pair.attribute == attribute) return true;
  }
  return false;
}

void FollowType(DebugInfoWalk& walk, std::uint32_t reference, int nest, std::size_t& index) {
  if (FindEntry(walk, reference) == 0) return;
  std::uint32_t code = 0;
  const Declaration* decl = nullptr;
  const std::size_t pos = ReadEntryCode(walk, walk.section_start + reference, code, decl);
  if (decl == nullptr) return;
  TraceEntryStart(walk, *decl, code, pos);
  ConvertEntry(walk, pos, *decl, nest, index, reference);
}

// The scan is flat: it follows no sibling links and counts no nesting. It
// never runs past the unit's end.
std::size_t ScanChildren(DebugInfoWalk& walk, std::size_t pos, std::uint32_t wanted, int nest,
                         std::size_t& index, std::uint32_t owner) {
  for (;;) {
    std::uint32_t code = 0;
    const Declaration* decl = nullptr;
    std::size_t next = ReadEntryCode(walk, pos, code, decl);
    if (decl == nullptr) return next;
    TraceEntryStart(walk, *decl, code, next);
    if (decl->tag == wanted) {
      pos = ConvertEntry(walk, next, *decl, nest, index, owner);
      // An entry without attributes drops the symbol; in a foreign unit it
      // is a subrange of unknown bound (an extern array declared "[]").
      if (pos == next) SkipEntry(walk, pos, *decl, !walk.unit_read.keeps_unbounded_subranges());
      continue;
    }
    if (decl->tag == 0) return next;
    // Pass over other entries up to the next wanted one or a null entry.
    for (;;) {
      const std::size_t after = SkipEntry(walk, next, *decl, false);
      next = ReadEntryCode(walk, after, code, decl);
      if (code == 0 && next > after) {  // a null entry: stepped over
        pos = next;
        break;
      }
      if (decl == nullptr) return next;  // unknown code, or the unit end
      if (decl->tag == wanted) {
        pos = after;
        break;
      }
    }
  }
}

std::size_t SkipEntry(DebugInfoWalk& walk, std::size_t pos, const Declaration& decl, bool drop) {
  RunContext& run = walk.run();
  if (!run.tracing()) {  // the values are only shown, never used
    for (const AttributeSpec& attribute_spec : decl.attribute_specs) {
      std::uint32_t form_read = 0;
      pos = SkipUnitAttribute(walk, attribute_spec.form, pos, form_read);
    }
    if (drop) walk.state.Drop();
    return pos;
  }
  std::string tag_name, attribute, form;
  TagName(run, tag_name, decl.tag);
  AttributeRead& read = walk.skip_read;
  for (const AttributeSpec& attribute_spec : decl.attribute_specs) {
    read.attribute_spec = attribute_spec;
    pos = ReadRuleAttribute(walk, pos, read);
    AttributeName(run, attribute, attribute_spec.attribute);
    FormName(run, form, attribute_spec.form);
    run.TraceFormat(&walk.file, "/skip Tag[%s] %s %s %s %s\n", tag_name.c_str(),
                    attribute.c_str(), form.c_str(), read.value.text().c_str(),
                    read.op_text.c_str());
  }
  if (drop) walk.state.Drop();
  run.TraceFormat(&walk.file, "/skip(null) Tag[%s]\n", tag_name.c_str());
  return pos;
}

bool NextMemberRecord(DebugInfoWalk& walk, std::size_t& index) {
  SymbolState& state = walk.state;
  if (index >= kWorkingRecords) return false;
  if (state.table[index].name.empty()) return true;
  ++index;
  ++state.member_record_counter;
  if (index < kWorkingRecords) return true;
  walk.run().PutMessage(FormatText("/Struct Symbol Table heep over flow !! (%d)\n",
                                   static_cast<int>(state.member_record_counter)));
  return false;
}

}  // namespace quenmar::dwarf
