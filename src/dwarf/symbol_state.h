#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/fixed_text.h"
#include "common/options.h"
#include "dwarf/symbol_record.h"

namespace quenmar::dwarf {

inline constexpr std::size_t kWorkingRecords = 8192;     // record 0 and its members
inline constexpr std::size_t kStaticCopyBase = 8192;     // -g copies from here
inline constexpr std::size_t kSymbolTableRecords = 16384;
inline constexpr std::size_t kMaxExpansionPairs = 2000;

/// The table in which one symbol is built: record 0 is the symbol, records
/// 1..8191 its members, 8192..16383 its static copies. The 26 MB of records
/// come in blocks made (empty) when a conversion first reaches them, and
/// stay for the run; only the records a symbol used are cleared.
class SymbolTable {
 public:
  SymbolRecord& operator[](std::size_t index) {
    std::unique_ptr<SymbolRecord[]>& block = blocks_[index / kBlockRecords];
    if (!block) block = std::make_unique<SymbolRecord[]>(kBlockRecords);
    return block[index % kBlockRecords];
  }
  const SymbolRecord& operator[](std::size_t index) const {
    static const SymbolRecord kEmpty{};
    const std::unique_ptr<SymbolRecord[]>& block = blocks_[index / kBlockRecords];
    return block ? block[index % kBlockRecords] : kEmpty;
  }
  std::size_t size() const { return kSymbolTableRecords; }

 private:
  static constexpr std::size_t kBlockRecords = 256;
  static_assert(kSymbolTableRecords % kBlockRecords == 0);
  std::array<std::unique_ptr<SymbolRecord[]>, kSymbolTableRecords / kBlockRecords> blocks_;
};

/// A structure already being expanded at `nest`: blocks its expansion deeper.
struct ExpansionPair {
  std::uint32_t structure_offset = 0;
  std::int32_t nest = 0;

  bool operator==(const ExpansionPair& other) const = default;
};

/// The state of the one symbol being converted, emptied after every
/// top-level entry.
struct SymbolState {
  SymbolTable table;
  std::size_t highest_used = 0;        // highest working record the symbol used
  std::size_t static_copy_count = 0;   // records used from kStaticCopyBase on
  std::uint32_t member_record_counter = 0;
  FixedText<34> tag_a;                 // struct-tag name A: first member record's struct
  FixedText<34> tag_b;                 // candidate for A
  std::vector<ExpansionPair> expansion_list;
  /// Non-zero while the member records are exactly those one kept
  /// expansion leaves (no record written since): the member store links
  /// the list as it linked it for that expansion before.
  std::uint64_t member_list_token = 0;
  /// Record 0 was given location rows (only a location list gives any): its
  /// 48 rows are emptied only then.
  bool record0_rows = false;

  bool alive() const { return !table[0].name.empty(); }
  void Drop() { table[0].name.clear(); }
};

inline bool IsLocalIdent(std::uint32_t ident) {
  return ident == kIdentLocalStatic || ident == kIdentLocalRegister || ident == kIdentLocalFrame;
}
/// -l drops local symbols.
inline bool LocalSymbolsOff(const ConvertOptions& options, const SymbolState& state) {
  return options.no_locals != kOff && IsLocalIdent(state.table[0].ident);
}
/// -x drops structure-typed local symbols.
inline bool LocalStructsOff(const ConvertOptions& options, const SymbolState& state) {
  return options.no_local_structs != kOff && IsLocalIdent(state.table[0].ident);
}

}  // namespace quenmar::dwarf
