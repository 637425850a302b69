#include "dwarf/format/abbrev_specs.h"

#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {
std::uint8_t AbbrevByte(const ByteReader& reader, std::size_t pos, std::size_t end) {
  return pos < end ? reader.U8(pos) : 0;
}

std::size_t ReadSpecList(const ByteReader& reader, std::size_t pos, std::size_t end,
                         std::vector<AttributeSpec>& attribute_specs) {
  attribute_specs.clear();
  while (pos < end &&
         (AbbrevByte(reader, pos, end) != 0 || AbbrevByte(reader, pos + 1, end) != 0)) {
    AttributeSpec attribute_spec;
    pos = reader.ReadULEB128(attribute_spec.attribute, pos);
    pos = reader.ReadULEB128(attribute_spec.form, pos);
    if (DescribeForm(attribute_spec.form).size == FormSize::kImplicitConst) {
      pos = reader.ReadSLEB128(attribute_spec.implicit_const, pos);
    }
    attribute_specs.push_back(attribute_spec);
  }
  return pos + 2;
}

bool FindDeclarationSpecs(const ByteReader& reader, std::size_t pos, std::size_t end,
                          std::uint32_t code, std::vector<AttributeSpec>& attribute_specs) {
  while (pos < end && AbbrevByte(reader, pos, end) != 0) {
    std::uint32_t found = 0, tag = 0;
    std::size_t next = reader.ReadULEB128(found, pos);
    next = reader.ReadULEB128(tag, next);
    // The + 1 steps over the children flag. Each call overwrites the list, so on a match it holds
    // just that declaration's pairs.
    const std::size_t after = ReadSpecList(reader, next + 1, end, attribute_specs);
    if (found == code) return true;
    pos = after;
  }
  attribute_specs.clear();
  return false;
}

}  // namespace quenmar::dwarf
