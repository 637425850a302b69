#pragma once
// The function symbols of an ELF file as `readelf -sW` lists them, for the
// cross-checks: GCC's clones (f.part.0, f.isra.0, f.constprop.0, f.cold)
// are known by them only.
#include <cstdint>
#include <string>
#include <vector>

#include "support/dwarf_facts.h"

namespace quenmar::testing {

/// The FUNC entries of `readelf -sW path`, in table order.
std::vector<ElfFunctionSymbol> ReadElfFunctionSymbols(const std::string& readelf,
                                                      const std::string& path);

/// Parses the text of `readelf -sW` (exposed for its own test).
std::vector<ElfFunctionSymbol> ParseElfSymbols(const std::string& text);

}  // namespace quenmar::testing
