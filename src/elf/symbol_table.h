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

/// Names and values of the ELF symbol table, at most 10,000 entries.
class ElfSymbolTable {
 public:
  static constexpr std::size_t kCapacity = 10000;
  void Clear() { names_.clear(); values_.clear(); }
  std::size_t size() const { return names_.size(); }
  /// The value of the first entry whose name begins with `name`.
  std::optional<std::uint32_t> FindValue(std::string_view name) const;
  /// Appends an entry while the table has room (tests fill tables this way).
  void Add(std::string_view name, std::uint32_t value) {
    if (names_.size() >= kCapacity) return;
    names_.emplace_back(name);
    values_.push_back(value);
  }

 private:
  friend void GetDebugSymTabAll(RunContext&, const ByteReader&, const ElfFile&, ElfSymbolTable&,
                                OutputFile&);
  std::vector<std::string> names_;
  std::vector<std::uint32_t> values_;
};

/// Reads .symtab with .strtab into `table`.
void GetDebugSymTabAll(RunContext& run, const ByteReader& reader, const ElfFile& elf,
                       ElfSymbolTable& table, OutputFile& symbol_file);

}  // namespace quenmar::elf
