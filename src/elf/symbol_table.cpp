#include "elf/symbol_table.h"

#include <algorithm>

#include "common/dump_format.h"

namespace quenmar::elf {
namespace {

constexpr std::size_t kSymbolEntrySize = 16;
constexpr std::size_t kMaxNameChars = 256;

// One ELF symbol as the pass uses it.
struct ElfSymbol {
  std::uint32_t st_name = 0, st_value = 0, st_size = 0, st_info = 0, st_other = 0, st_shndx = 0;
};

ElfSymbol ReadSymbol(const ByteReader& reader, std::size_t pos) {
  ElfSymbol s;
  pos = reader.ReadField(s.st_name, pos, 4);
  pos = reader.ReadField(s.st_value, pos, 4);
  pos = reader.ReadField(s.st_size, pos, 4);
  pos = reader.ReadField(s.st_info, pos, 1);
  pos = reader.ReadField(s.st_other, pos, 1);
  reader.ReadField(s.st_shndx, pos, 2);
  return s;
}

void DumpSymbol(RunContext& run, const ByteReader& reader, std::size_t pos, OutputFile& file) {
  struct Field {
    const char* label;
    unsigned size;
  };
  static constexpr Field kFields[] = {{"/st_name", 4}, {"/st_value", 4}, {"/st_size", 4},
                                      {"/st_info", 1}, {"/st_other", 1}, {"/st_shndx", 2}};
  for (const Field& f : kFields) {
    DumpFieldLine(run, &file, f.label, reader, pos, 1, f.size);
    pos += f.size;
  }
}

const char* SymbolTypeText(std::uint32_t st_info) {
  switch (st_info & 0x0F) {
    case 1: return "DATA";
    case 2: return "CODE";
    case 3: return "SECT";
    case 4: return "FILE";
    default: return "----";
  }
}

// The name a symbol is looked up by: from .strtab, one leading underscore
// dropped (the C compilers prefix one to every external name). Symbols of
// size 0 get none. Without a .strtab, or with a name offset beyond the
// image, the name is empty as well.
std::string SymbolName(const ByteReader& reader, const ElfFile& elf, const ElfSymbol& symbol) {
  if (symbol.st_size == 0 || !elf.dwarf.has_strtab) return {};
  const std::uint64_t pos = std::uint64_t{elf.dwarf.strtab_start} + symbol.st_name;
  if (pos >= reader.size()) return {};
  std::string_view name = reader.CString(static_cast<std::size_t>(pos));
  if (name.starts_with('_')) name.remove_prefix(1);
  return std::string(name);
}

}  // namespace

std::optional<std::uint32_t> ElfSymbolTable::FindValue(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (std::string_view(names_[i]).starts_with(name)) return values_[i];
  }
  return std::nullopt;
}

std::optional<std::uint32_t> ElfSymbolTable::FindExactValue(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return values_[i];
  }
  return std::nullopt;
}

std::vector<ElfSymbolEntry> ElfSymbolTable::EntriesAt(std::uint32_t address) const {
  const auto below = [this](std::uint32_t entry, std::uint32_t value) {
    return values_[entry] < value;
  };
  std::vector<ElfSymbolEntry> entries;
  for (auto it = std::lower_bound(by_value_.begin(), by_value_.end(), address, below);
       it != by_value_.end() && values_[*it] == address; ++it) {
    entries.push_back({names_[*it], values_[*it], bindings_[*it]});
  }
  return entries;
}

void ElfSymbolTable::Add(std::string_view name, std::uint32_t value, std::uint8_t binding) {
  if (names_.size() >= kCapacity) return;
  const auto entry = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  values_.push_back(value);
  bindings_.push_back(binding);
  const auto above = [this](std::uint32_t wanted, std::uint32_t other) {
    return values_[wanted] < values_[other];
  };
  by_value_.insert(std::upper_bound(by_value_.begin(), by_value_.end(), entry, above), entry);
}

void GetDebugSymTabAll(RunContext& run, const ByteReader& reader, const ElfFile& elf,
                       ElfSymbolTable& table, OutputFile& symbol_file) {
  table.Clear();
  const SectionHeader* symtab = elf.Section(elf.dwarf.symtab);
  if (!symtab || symtab->sh_offset == 0) return;
  run.TraceFormat(&symbol_file,
                  "/[0x%04X]<<<<<<<<<<<<<<<<<<<< .symtab Section  >>>>>>>>>>>>>>>>>>>>\n",
                  symtab->sh_offset);
  // The entries run to the section's end; a last entry that the section cuts
  // short is read whole, but one that the image cuts short is not read.
  const std::uint64_t end = std::uint64_t{symtab->sh_offset} + symtab->sh_size;
  std::uint32_t number = 0;
  for (std::uint64_t pos = symtab->sh_offset;
       pos < end && reader.Contains(static_cast<std::size_t>(pos), kSymbolEntrySize);
       pos += kSymbolEntrySize) {
    const auto at = static_cast<std::size_t>(pos);
    run.TraceFormat(&symbol_file, "Index[0x%04X]\n", number++);
    DumpSymbol(run, reader, at, symbol_file);
    const ElfSymbol symbol = ReadSymbol(reader, at);
    const std::string name = SymbolName(reader, elf, symbol);
    run.TraceFormat(&symbol_file, "# 0x%08X %s 0x%04X %s\n", symbol.st_value,
                    SymbolTypeText(symbol.st_info), symbol.st_size, name.c_str());
    table.Add(std::string_view(name).substr(0, kMaxNameChars), symbol.st_value,
              static_cast<std::uint8_t>(symbol.st_info >> 4));
  }
}

}  // namespace quenmar::elf
