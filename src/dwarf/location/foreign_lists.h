#pragma once
#include <cstddef>
#include <cstdint>

#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/format/unit_read_context.h"
#include "dwarf/location/location.h"

namespace quenmar::dwarf {

/// Reads the location list of a foreign unit at `offset` into `table` from
/// row 0: from .debug_loc in a unit of DWARF 2 to 4, from .debug_loclists
/// in a DWARF 5 unit. `base` is the unit's base address (its DW_AT_low_pc).
/// With -l, or with an offset outside the section, nothing is read.
/// `frame` holds the CFA rules of the function for entries at DW_OP_fbreg.
void ReadForeignLocationList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                             std::uint32_t base, FlocTable& table, std::uint32_t offset,
                             const CfaRules* frame = nullptr);

/// A DWARF 2 to 4 list of .debug_loc as the standard writes it: begin and
/// end offsets from the base address, two-byte expression lengths,
/// base-address selection entries, an end entry of two zeros. Returns the
/// offset after the end entry, or the section end for a cut list.
std::size_t ReadStandardLocList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                                std::uint32_t base, FlocTable& table, const ByteReader& section,
                                std::size_t offset, const CfaRules* frame = nullptr);

/// A DWARF 5 list of .debug_loclists (DW_LLE_* entries). Returns the offset
/// after DW_LLE_end_of_list, or where the list could be read no further.
std::size_t ReadLocLists(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                         std::uint32_t base, FlocTable& table, const ByteReader& section,
                         std::size_t offset, const CfaRules* frame = nullptr);

/// The highest address of an address size: in .debug_loc a begin address
/// of this value selects a new base address.
inline std::uint32_t MaxAddress(std::uint32_t address_size) {
  return address_size >= 4 ? 0xFFFFFFFFu : (1u << (8 * address_size)) - 1;
}

}  // namespace quenmar::dwarf
