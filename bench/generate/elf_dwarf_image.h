#pragma once
#include <cstdint>
#include <vector>

namespace quenmar::generate {

/// Whose forms the units are written in: the vendor compilers' DWARF 2 and
/// 3 (BuildElfDwarf) or GCC 12's DWARF 4 or 5 (gcc_dwarf_image.h).
enum class Dialect { kVendor, kGcc4, kGcc5 };

/// The shape of a generated ELF file. In the vendor dialect, DWARF 2/3 in
/// the forms the vendor compilers write: names as DW_FORM_string, every
/// DW_AT_type as DW_FORM_ref_addr, locations as block1 expressions or data4
/// offsets into .debug_loc, one abbreviation table and one line program per
/// unit.
struct ElfShape {
  Dialect dialect = Dialect::kVendor;
  std::uint64_t seed = 1;
  std::uint32_t units = 100;
  int dwarf_version = 2;        // vendor: 2, 3, or 0 for units alternating 3 and 2
  bool rx = true;               // RX (little-endian, e_machine 173) or SH (big-endian, 42)
  std::uint32_t functions = 12;     // subprograms per unit
  std::uint32_t globals = 10;       // external variables per unit
  std::uint32_t statics = 4;        // file-scope statics per unit
  std::uint32_t device_members = 40;  // members of the shared large structure
  std::uint32_t rows = 2000;        // line rows per unit
  std::uint32_t line_span = 3000;   // line numbers of a unit lie in 1..line_span
  std::uint32_t column_span = 60;   // GCC dialects: declaration columns lie in 1..column_span
  bool indexed = false;  // GCC DWARF 5: strx and addrx forms (.debug_str_offsets, .debug_addr)
  std::uint32_t code_bytes = 256;   // loadable bytes per unit (the S-record image)
  std::uint32_t elf_symbols = 1;    // 1: an ELF symbol per function and global; 0: none
};

std::vector<std::uint8_t> BuildElfDwarf(const ElfShape& shape);

}  // namespace quenmar::generate
