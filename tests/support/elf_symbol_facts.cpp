/*
 * Keeps the function entries of the symbol table readelf prints, each with its name, address and
 * local binding, by splitting the captured text line by line into columns.
 */
#include "support/elf_symbol_facts.h"

#include <sstream>

#include "support/process.h"

namespace quenmar::testing {

// "   17: 00001060   132 FUNC    LOCAL  DEFAULT    1 log_value.part.0"
std::vector<ElfFunctionSymbol> ParseElfSymbols(const std::string& text) {
  std::vector<ElfFunctionSymbol> symbols;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string number, value, size, type, bind, visibility, section, name;
    if (!(fields >> number >> value >> size >> type >> bind >> visibility >> section >> name)) {
      continue;
    }
    // The column heading also has eight words and a first one ending in a colon; its type column,
    // "Type", is what drops it here.
    if (number.empty() || number.back() != ':' || type != "FUNC") continue;
    symbols.push_back({name, static_cast<std::uint32_t>(std::stoul(value, nullptr, 16)),
                       bind == "LOCAL"});
  }
  return symbols;
}

std::vector<ElfFunctionSymbol> ReadElfFunctionSymbols(const std::string& readelf,
                                                      const std::string& path) {
  return ParseElfSymbols(RunProcess(readelf, {"-sW", path}, ".").output);
}

}  // namespace quenmar::testing
