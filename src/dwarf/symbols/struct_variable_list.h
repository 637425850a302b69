#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/fixed_text.h"
#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {

/// The structure-typed global variables already written in this ELF run, so
/// that a variable that several units describe is written once.
class StructVariableList {
 public:
  static constexpr std::size_t kCapacity = 2000;

  /// True when a listed variable's name matches the record's name (the
  /// listed name as the text, the record's as the pattern, by
  /// MatchTypeName) and its place, range, sizes and register are equal.
  bool Contains(const SymbolRecord& record) const;
  /// Lists the record's values; later variables are dropped once the list is
  /// full (they are still written, but not checked against each other).
  void Add(const SymbolRecord& record);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    FixedText<260> name;
    std::uint32_t ident = 0;
    std::uint32_t kind = 0;
    std::uint32_t location = 0;
    std::uint32_t fstart = 0;
    std::uint32_t fend = 0;
    std::int32_t one_byte = 0;
    std::int32_t total_byte = 0;
    std::uint32_t regcode = 0;
  };
  static bool SameValues(const Entry& entry, const SymbolRecord& record);
  static std::uint64_t ValuesKey(const SymbolRecord& record);

  std::vector<Entry> entries_;
  // The entries by the hash of their values: only those can match a record.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> entries_by_values_;
};

}  // namespace quenmar::dwarf
