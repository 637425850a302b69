#pragma once
// The ELF container of the generated DWARF images: loadable code and data,
// the ELF symbol table, and the debugging sections as they are given.
#include <cstdint>
#include <string>
#include <vector>

#include "generate/elf_dwarf_image.h"

namespace quenmar::generate {

constexpr std::uint32_t kCodeBase = 0x01000000;
constexpr std::uint32_t kDataBase = 0x08000000;
constexpr std::uint32_t kDataPerUnit = 0x1000;

struct ElfSymbol {
  std::string name;
  std::uint32_t value, size;
  std::uint8_t info;
  std::uint16_t section;
};

struct Section {
  std::string name;
  std::uint32_t type, flags, address;
  std::vector<std::uint8_t> contents;
  std::uint32_t link = 0, info = 0, entsize = 0;
};

/// The code section (`code_name`, filled from the seed), the data section,
/// .symtab and .strtab: sections 1 to 4, the first two loaded by the two
/// program headers.
std::vector<Section> ProgramSections(const ElfShape& shape, const std::vector<ElfSymbol>& symbols,
                                     const char* code_name, const char* data_name);

/// A whole ELF32 executable of `sections` (the first two loadable) and a
/// section-name table after them.
std::vector<std::uint8_t> AssembleElf(const ElfShape& shape, std::vector<Section> sections);

}  // namespace quenmar::generate
