#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "elf/elf_file.h"

namespace quenmar::elf {

/// ELF symbol bindings (the high half of st_info).
inline constexpr std::uint8_t kBindLocal = 0;
inline constexpr std::uint8_t kBindGlobal = 1;

/// One entry of the table as the lookups hand it out.
struct ElfSymbolEntry {
  std::string_view name;
  std::uint32_t value = 0;
  std::uint8_t binding = kBindGlobal;
};

/// Names, values and bindings of the ELF symbol table, at most 10,000
/// entries.
class ElfSymbolTable {
 public:
  static constexpr std::size_t kCapacity = 10000;
  void Clear() {
    names_.clear();
    values_.clear();
    bindings_.clear();
    by_value_.clear();
  }
  std::size_t size() const { return names_.size(); }
  /// The value of the first entry whose name begins with `name`.
  std::optional<std::uint32_t> FindValue(std::string_view name) const;
  /// The value of the first entry whose name is `name`.
  std::optional<std::uint32_t> FindExactValue(std::string_view name) const;
  /// The entries whose value is `address`, in table order.
  std::vector<ElfSymbolEntry> EntriesAt(std::uint32_t address) const;
  /// Appends an entry while the table has room (tests fill tables this way).
  void Add(std::string_view name, std::uint32_t value, std::uint8_t binding = kBindGlobal);

 private:
  std::vector<std::string> names_;
  std::vector<std::uint32_t> values_;
  std::vector<std::uint8_t> bindings_;
  // Entry numbers ordered by value (table order among equal values).
  std::vector<std::uint32_t> by_value_;
};

/// Reads .symtab with .strtab into `table`.
void GetDebugSymTabAll(RunContext& run, const ByteReader& reader, const ElfFile& elf,
                       ElfSymbolTable& table, OutputFile& symbol_file);

}  // namespace quenmar::elf
