#pragma once
#include <cstdint>
#include <vector>

#include "generate/elf_dwarf_image.h"

namespace quenmar::generate {

/// An ELF file of `shape.units` C units in the DWARF that GCC 12 writes
/// (4 or 5 by `shape.dialect`): .text and .data, the ELF symbols, and
/// .debug_info, .debug_abbrev, .debug_line, .debug_str and, for DWARF 5,
/// .debug_line_str (and with `shape.indexed`, .debug_str_offsets and
/// .debug_addr).
std::vector<std::uint8_t> BuildGccElfDwarf(const ElfShape& shape);

}  // namespace quenmar::generate
