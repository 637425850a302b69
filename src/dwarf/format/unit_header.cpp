/*
 * Decodes a 32-bit unit header in dependent steps: the version and, from 5 on, the unit type are
 * read at fixed places, the layout is chosen from them, and the remaining fields are then read
 * through that layout.
 */
#include "dwarf/format/unit_header.h"

namespace quenmar::dwarf {

UnitHeaderLayout UnitHeaderLayoutFor(std::uint32_t version, std::uint32_t unit_type) {
  if (version < 5) return UnitHeaderLayout{};
  UnitHeaderLayout layout{.unit_type_at = 6, .abbrev_offset_at = 8, .address_size_at = 7,
                          .header_size = 12};
  switch (unit_type) {
    case kUnitTypeSkeleton:
    case kUnitTypeSplitCompile: layout.header_size = 20; break;  // dwo_id
    case kUnitTypeType:
    case kUnitTypeSplitType: layout.header_size = 24; break;  // signature, type_offset
    default: break;
  }
  return layout;
}

UnitHeader ReadUnitHeaderAt(const ByteReader& reader, std::size_t pos) {
  UnitHeader header;
  header.offset = pos;
  header.unit_length = reader.U32At(pos);
  header.version = reader.U16At(pos + kUnitVersionAt);
  if (header.version >= 5) header.unit_type = reader.U8(pos + 6);
  header.layout = UnitHeaderLayoutFor(header.version, header.unit_type);
  header.abbrev_offset = reader.U32At(pos + header.layout.abbrev_offset_at);
  header.address_size = reader.U8(pos + header.layout.address_size_at);
  // unit_length does not count its own 4 bytes: a unit at 0x100 with length 0x2C is followed by
  // one at 0x130.
  header.next = pos + 4 + std::size_t{header.unit_length};
  return header;
}

}  // namespace quenmar::dwarf
