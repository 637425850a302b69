#include "elf/symbol_table.h"

namespace quenmar::elf {

std::optional<std::uint32_t> ElfSymbolTable::FindValue(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (std::string_view(names_[i]).starts_with(name)) return values_[i];
  }
  return std::nullopt;
}

void GetDebugSymTabAll(RunContext&, const ByteReader&, const ElfFile&, ElfSymbolTable&,
                       OutputFile&) {}

}  // namespace quenmar::elf
