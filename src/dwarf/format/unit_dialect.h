#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/byte_reader.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_header.h"

namespace quenmar::dwarf {

/// How the entries of one compilation unit are read. Units of the vendor
/// compilers are read by their own narrow rules (DWARF 2/3, DW_FORM_ref_addr
/// references only, strings in place); units that GCC or LLVM wrote are
/// foreign and read as the DWARF standard says, with the bases their
/// compile-unit entry names for the indexed forms of DWARF 5.
struct UnitDialect {
  bool foreign = false;
  std::uint32_t version = 0;
  /// Section offset of the unit header: unit-relative references count from it.
  std::uint32_t unit_offset = 0;
  /// DW_AT_str_offsets_base, DW_AT_addr_base, DW_AT_loclists_base and
  /// DW_AT_rnglists_base; without the attribute, the first table after its
  /// section's header.
  std::uint32_t str_offsets_base = 8;
  std::uint32_t addr_base = 8;
  std::uint32_t loclists_base = 12;
  std::uint32_t rnglists_base = 12;
  /// DW_AT_stmt_list of the compile-unit entry: the .debug_line offset of
  /// the unit's line program, whose decoding follows the unit's dialect.
  std::optional<std::uint32_t> line_program;
};

/// A producer text names a free toolchain (GCC, LLVM).
bool IsForeignProducer(std::string_view producer);

/// The dialect rule: version 4 and later, or a GCC/LLVM producer.
inline bool IsForeignUnit(std::uint32_t version, bool foreign_producer) {
  return version >= 4 || foreign_producer;
}

/// Where a unit's abbreviation table is: the image position of .debug_abbrev
/// and its end, cut to the image.
struct AbbrevSection {
  std::size_t start = 0;
  std::size_t end = 0;
};

/// The dialect of the unit with `header` in a .debug_info section starting at
/// image position `info_start`: its version and, from its compile-unit
/// entry, its producer and the bases of the indexed forms. Reads silently.
UnitDialect ReadUnitDialect(const ByteReader& reader, const UnitHeader& header,
                            std::size_t info_start, const AbbrevSection& abbrev,
                            const LaterSections& later, std::uint32_t address_size);

}  // namespace quenmar::dwarf
