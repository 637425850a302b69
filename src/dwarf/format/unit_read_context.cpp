/*
 * Gathers what reading a unit needs into one context and routes attribute values through it to the
 * vendor or the standard form readers. Reading and skipping branch on the same dialect flag, so a
 * unit's values are read and stepped over by one set of forms. The readers return the position to
 * go on from, which the caller passes to the next call.
 */
#include "dwarf/format/unit_read_context.h"

namespace quenmar::dwarf {

UnitReadContext MakeUnitReadContext(const ChainUnit& unit, std::size_t section_end,
                                    std::uint32_t address_size, const LaterSections& later) {
  UnitReadContext context;
  context.header = unit.header;
  context.dialect = unit.dialect;
  // unit_length is taken as it stands; a unit that claims to reach beyond
  // .debug_info is read up to the section end.
  context.entries_end = unit.header.entries_end(section_end);
  context.address_size = address_size;
  // Only the address is kept, so `later` must outlive the context; forms() dereferences it for
  // foreign units.
  context.later = &later;
  return context;
}

std::size_t ReadUnitAttribute(const UnitReadContext& unit, const ByteReader& reader,
                              const AttributeSpec& pair, AttributeValue& value, std::size_t pos) {
  if (!unit.reads_standard_forms()) {
    return ReadAttribute(reader, unit.address_size, pair.form, value, pos);
  }
  return ReadForeignAttribute(reader, unit.forms(), pair, value, pos);
}

std::size_t SkipUnitAttribute(const UnitReadContext& unit, const ByteReader& reader,
                              std::uint32_t form, std::size_t pos, std::uint32_t& form_read) {
  if (!unit.reads_standard_forms()) {
    return SkipAttribute(reader, unit.address_size, form, pos, form_read);
  }
  return SkipForeignAttribute(reader, unit.address_size, form, pos, form_read);
}

std::size_t ReadEntryCode(const UnitReadContext& unit, const ByteReader& reader,
                          const AbbrevDirectory& abbrevs, std::size_t pos, std::uint32_t& code,
                          const Declaration*& decl) {
  code = 0;
  decl = nullptr;
  // Nothing is consumed here: unlike a null entry's 0 byte, the position comes back unchanged.
  if (pos >= unit.entries_end) return pos;
  const std::size_t next = reader.ReadULEB128(code, pos);
  decl = abbrevs.Find(code);
  return next;
}

}  // namespace quenmar::dwarf
