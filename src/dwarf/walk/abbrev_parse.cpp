#include "common/dump_format.h"
#include "dwarf/format/abbrev_specs.h"
#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/format/dwarf_names.h"

namespace quenmar::dwarf {
namespace {

void TraceSpecs(DebugInfoWalk& walk, const std::vector<AttributeSpec>& attribute_specs) {
  if (!walk.run().tracing()) return;
  std::string attribute, form;
  for (const AttributeSpec& attribute_spec : attribute_specs) {
    AttributeName(walk.run(), attribute, attribute_spec.attribute);
    FormName(walk.run(), form, attribute_spec.form);
    walk.run().TraceFormat(&walk.file, "/%s %s\n", attribute.c_str(), form.c_str());
  }
}

// A foreign unit's declaration, kept by its whole code and tag; a later
// declaration of the same code replaces an earlier one, as in the slots.
void KeepByCode(AbbrevDirectory& abbrevs, std::uint32_t code, std::uint32_t tag,
                bool has_children, std::size_t pos, const std::vector<AttributeSpec>& pairs) {
  Declaration* slot = abbrevs.CodeSlot(code);
  if (slot == nullptr) return;
  slot->present = true;
  slot->position = pos;
  slot->tag = tag;
  slot->has_children = has_children;
  slot->attribute_specs = pairs;
}

}  // namespace

bool ParseAbbreviations(DebugInfoWalk& walk, std::uint32_t abbrev_offset) {
  const elf::SectionHeader* section =
      walk.dwarf.inputs.elf.Section(walk.dwarf.inputs.elf.dwarf.debug_abbrev);
  if (section == nullptr) return false;
  const ByteReader& reader = walk.reader();
  RunContext& run = walk.run();
  const bool by_code = walk.unit_read.keeps_abbreviations_by_code();
  walk.abbrevs.Clear(by_code);
  const std::size_t end = reader.ClampEnd(section->sh_offset, section->sh_size);
  std::size_t pos = std::size_t{section->sh_offset} + abbrev_offset;
  std::vector<AttributeSpec> attribute_specs;
  while (pos < end && AbbrevByte(reader, pos, end) != 0) {
    const std::uint8_t first_byte = reader.U8(pos);
    run.TraceFormat(&walk.file, "/----- .debug_addrev Section [% 3d] [0x%04X]-\n", first_byte,
                    static_cast<unsigned>(pos));
    std::uint32_t code = 0, tag = 0;
    std::size_t next = reader.ReadULEB128(code, pos);
    DumpFieldLine(run, &walk.file, "/Entry", reader, pos, 1, 2);
    DumpFieldLine(run, &walk.file, "/Tag", reader, next, 1, 2);
    next = reader.ReadULEB128(tag, next);
    DumpFieldLine(run, &walk.file, "/Childe", reader, next, 1, 1);
    const std::size_t specs_pos = next + 1;
    const std::size_t after = ReadSpecList(reader, specs_pos, end, attribute_specs);
    TraceSpecs(walk, attribute_specs);

    if (by_code) {
      KeepByCode(walk.abbrevs, code, tag, AbbrevByte(reader, next, end) != 0, pos,
                 attribute_specs);
      pos = after;
      continue;
    }
    // The slot keeps the declaration as the walk will read it: tag at the
    // second byte, attribute/form pairs from the fourth (differs from the parse
    // above only for codes or tags of 128 and more).
    Declaration& slot = walk.abbrevs.Slot(first_byte);
    slot.present = true;
    slot.position = pos;
    slot.tag = AbbrevByte(reader, pos + 1, end);
    slot.has_children = AbbrevByte(reader, pos + 2, end) != 0;
    if (specs_pos == pos + 3) {
      slot.attribute_specs = attribute_specs;
    } else {
      ReadSpecList(reader, pos + 3, end, slot.attribute_specs);
    }
    pos = after;
  }
  return true;
}

}  // namespace quenmar::dwarf
