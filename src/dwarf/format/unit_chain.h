#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_dialect.h"
#include "dwarf/format/unit_header.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// One unit of .debug_info: its header and, from its compile-unit entry, how
/// its entries are read.
struct ChainUnit {
  UnitHeader header;
  UnitDialect dialect;
};

/// The units of .debug_info that the walk reads, along the unit_length
/// chain, read once per run: the walk, its helper thread and the line pass
/// all take them from here.
struct UnitChain {
  std::vector<ChainUnit> units;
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

/// Reads the chain of `elf`'s .debug_info with the later sections `later`.
UnitChain ReadUnitChain(const ByteReader& reader, const elf::ElfFile& elf,
                        const LaterSections& later);

}  // namespace quenmar::dwarf
