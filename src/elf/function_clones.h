#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "elf/symbol_table.h"

namespace quenmar::elf {

/// A GCC clone's ELF symbol at a function's entry: the function's code there
/// is the clone's (f.part.0, f.isra.0, f.constprop.0, f.cold).
struct FunctionClone {
  std::string suffix;  // the symbol's name from its first clone marker on: ".part.0"
  bool local = false;  // the symbol's binding is local
};

/// The clone of the function `name` whose ELF symbol stands at `address`;
/// none when an entry there is named `name` itself. A clone's name is the
/// function's (or its C++ mangled name, which holds `name` as a
/// length-prefixed source name) followed by a clone marker.
std::optional<FunctionClone> CloneAt(const ElfSymbolTable& table, std::uint32_t address,
                                     std::string_view name);

}  // namespace quenmar::elf
