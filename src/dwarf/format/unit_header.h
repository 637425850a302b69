#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"

namespace quenmar::dwarf {

/// unit_length (4 bytes) and version (2 bytes) open every 32-bit unit header.
inline constexpr std::size_t kUnitVersionAt = 4;

/// Where the fields after the version lie, counted from the unit's start.
/// DWARF 2 to 4 put the abbreviation offset before the address size; DWARF 5
/// puts unit_type and the address size first, and its type and skeleton
/// units carry a signature (and a type offset) before the first entry.
struct UnitHeaderLayout {
  std::size_t unit_type_at = 0;      // 1 byte; 0: the header has none
  std::size_t abbrev_offset_at = 6;  // 4 bytes
  std::size_t address_size_at = 10;  // 1 byte
  std::size_t header_size = 11;      // the first entry follows
};

// DW_UT_* codes of a DWARF 5 unit header.
inline constexpr std::uint32_t kUnitTypeCompile = 0x01;
inline constexpr std::uint32_t kUnitTypeType = 0x02;
inline constexpr std::uint32_t kUnitTypePartial = 0x03;
inline constexpr std::uint32_t kUnitTypeSkeleton = 0x04;
inline constexpr std::uint32_t kUnitTypeSplitCompile = 0x05;
inline constexpr std::uint32_t kUnitTypeSplitType = 0x06;

/// The layout of a unit header whose version field holds `version` (and,
/// from DWARF 5 on, whose unit_type is `unit_type`).
UnitHeaderLayout UnitHeaderLayoutFor(std::uint32_t version, std::uint32_t unit_type = 0);

/// One .debug_info unit header (32-bit DWARF). The fields are read as they
/// stand in the image, also where the section or the unit_length ends inside
/// the header, so that every reader of the unit_length chain finds the same
/// units and versions.
struct UnitHeader {
  std::size_t offset = 0;  // image position of the unit (of unit_length)
  std::uint32_t unit_length = 0;
  std::uint32_t version = 0;
  std::uint32_t abbrev_offset = 0;
  std::uint32_t address_size = 0;
  /// DW_UT_* of a DWARF 5 header; kUnitTypeCompile for earlier versions.
  std::uint32_t unit_type = kUnitTypeCompile;
  UnitHeaderLayout layout;
  /// offset + 4 + unit_length, not cut to the section: the next unit's
  /// position, and the chain's end when at or past the section end.
  std::size_t next = 0;

  std::size_t first_entry() const { return offset + layout.header_size; }
  /// A type unit (DWARF 5) describes types for other units to refer to by
  /// signature; it holds no symbols of its own.
  bool is_type_unit() const {
    return unit_type == kUnitTypeType || unit_type == kUnitTypeSplitType;
  }
  /// The end of the unit's entries: `next` cut to the section end.
  std::size_t entries_end(std::size_t section_end) const {
    return next < section_end ? next : section_end;
  }
};

/// Reads the unit header at image position `pos` of .debug_info.
UnitHeader ReadUnitHeaderAt(const ByteReader& reader, std::size_t pos);

}  // namespace quenmar::dwarf
