#pragma once
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// What the line programs need of .debug_info, read from the units the
/// debug-information walk reads, following the unit_length chain as the walk
/// does. Known before the walk, so the line programs can be decoded beside
/// it.
struct UnitChainFacts {
  /// The version field of the last unit header the walk reads; the vendor
  /// rules give the standard opcodes their meanings by it. Without
  /// .debug_abbrev the walk ends at the first unit, and without a section to
  /// walk it is the first unit's version as GetSection found it.
  std::uint32_t last_version = 0;
  /// The .debug_line offsets that GCC and LLVM units name with
  /// DW_AT_stmt_list, ascending, each once: those programs are decoded as
  /// DWARF defines them, whatever their header's version.
  std::vector<std::uint32_t> foreign_line_programs;
};

UnitChainFacts ReadUnitChainFacts(const ByteReader& reader, const elf::ElfFile& elf);

}  // namespace quenmar::dwarf
