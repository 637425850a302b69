#include "elf/function_clones.h"

#include <algorithm>
#include <array>

namespace quenmar::elf {
namespace {

constexpr std::array<std::string_view, 4> kCloneMarkers = {".part.", ".isra.", ".constprop.",
                                                           ".cold"};

// Where the first clone marker of `symbol` begins; npos without one.
std::size_t FirstMarker(std::string_view symbol) {
  std::size_t first = std::string_view::npos;
  for (const std::string_view marker : kCloneMarkers) {
    first = std::min(first, symbol.find(marker));
  }
  return first;
}

// A C++ mangled name (its leading underscore may have been dropped with the
// C compilers' one) names its function by length and characters: "8scramble".
bool MangledNameOf(std::string_view base, std::string_view name) {
  if (!base.starts_with("_Z") && !base.starts_with("Z")) return false;
  return base.find(std::to_string(name.size()) + std::string(name)) != std::string_view::npos;
}

}  // namespace

std::optional<FunctionClone> CloneAt(const ElfSymbolTable& table, std::uint32_t address,
                                     std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::optional<FunctionClone> clone;
  for (const ElfSymbolEntry& entry : table.EntriesAt(address)) {
    if (entry.name == name) return std::nullopt;
    const std::size_t marker = FirstMarker(entry.name);
    if (clone || marker == std::string_view::npos) continue;
    const std::string_view base = entry.name.substr(0, marker);
    if (base == name || MangledNameOf(base, name)) {
      clone = FunctionClone{std::string(entry.name.substr(marker)), entry.binding == kBindLocal};
    }
  }
  return clone;
}

}  // namespace quenmar::elf
