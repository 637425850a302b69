#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenmar::elf {

// e_machine values that choose register names and symbol rules.
inline constexpr std::uint32_t kMachineSh = 42;
inline constexpr std::uint32_t kMachineH8_300 = 46;
inline constexpr std::uint32_t kMachineH8_300H = 47;
inline constexpr std::uint32_t kMachineRx = 173;

// Larger program or section header tables are refused.
inline constexpr std::size_t kMaxHeaderTableEntries = 1024;

/// The ELF header fields, each widened to 32 bits.
struct ElfHeaderRecord {
  std::uint32_t e_type = 0, e_machine = 0, e_version = 0, e_entry = 0, e_phoff = 0,
                e_shoff = 0, e_flags = 0, e_ehsize = 0, e_phentsize = 0, e_phnum = 0,
                e_shentsize = 0, e_shnum = 0, e_shstrndx = 0;
};

struct ProgramHeader {
  std::uint32_t p_type = 0, p_offset = 0, p_vaddr = 0, p_paddr = 0, p_filesz = 0, p_memsz = 0,
                p_flags = 0, p_align = 0;
};

struct SectionHeader {
  std::uint32_t sh_name = 0, sh_type = 0, sh_flags = 0, sh_addr = 0, sh_offset = 0, sh_size = 0,
                sh_link = 0, sh_info = 0, sh_addralign = 0, sh_entsize = 0;
};

/// The sections the later passes read; a section number of 0 means absent.
struct DwarfSectionIndexes {
  std::uint16_t debug_info = 0;
  std::uint16_t debug_abbrev = 0;
  std::uint16_t debug_line = 0;
  std::uint16_t debug_loc = 0;
  // Sections that GCC and LLVM write beside them (DWARF 3 to 5); the vendor
  // compilers write none of them.
  std::uint16_t debug_str = 0;
  std::uint16_t debug_line_str = 0;
  std::uint16_t debug_str_offsets = 0;
  std::uint16_t debug_addr = 0;
  std::uint16_t debug_ranges = 0;
  std::uint16_t debug_rnglists = 0;
  std::uint16_t debug_loclists = 0;
  // The call-frame information GCC and LLVM write: where each function's
  // frame lies, for a frame base of DW_OP_call_frame_cfa.
  std::uint16_t debug_frame = 0;
  std::uint16_t eh_frame = 0;
  std::uint16_t symtab = 0;
  std::size_t debug_info_start = 0;  // image position of the .debug_info data
  std::size_t strtab_start = 0;      // image position of the .strtab data
  bool has_strtab = false;
  /// The first unit's version, 0 without .debug_info bytes.
  std::uint32_t first_unit_version = 0;
  /// The first unit's address size, 4 without .debug_info; used for all units.
  std::uint32_t address_size = 4;
};

/// What GetSection keeps of one ELF file for the later passes of the run.
struct ElfFile {
  ElfHeaderRecord header;
  std::vector<ProgramHeader> programs;
  std::vector<SectionHeader> sections;           // valid entries: e_shnum
  std::vector<std::size_t> section_name_starts;  // image position of each name
  DwarfSectionIndexes dwarf;

  /// The section header `index`, or null when there is none.
  const SectionHeader* Section(std::size_t index) const {
    return index != 0 && index < sections.size() ? &sections[index] : nullptr;
  }
};

}  // namespace quenmar::elf
