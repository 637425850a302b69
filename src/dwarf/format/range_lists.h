#pragma once
#include <cstdint>

#include "dwarf/format/foreign_forms.h"

namespace quenmar::dwarf {

/// What a DW_AT_ranges list says of the code it covers: the start of its
/// first range (the entry of a function split by the compiler) and the
/// lowest and highest addresses of all.
struct RangeSpan {
  bool found = false;
  std::uint32_t first_begin = 0;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

/// Reads the range list at `offset` of .debug_ranges (DWARF 2 to 4) or
/// .debug_rnglists (DWARF 5), with `base` as the unit's base address. Empty
/// ranges are passed over; a list cut off by its section ends there.
RangeSpan ReadRangeSpan(const ForeignForms& forms, std::uint32_t offset, std::uint32_t base);

}  // namespace quenmar::dwarf
