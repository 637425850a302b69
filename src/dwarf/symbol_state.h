#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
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
/// 1..8191 its members, 8192..16383 its static copies. Allocated once per
/// run; only the records a symbol used are cleared.
class SymbolTable {
 public:
  // Zeroed pages are an all-empty table (a value-initialised SymbolRecord is
  // all zero); only the pages a conversion touches get committed, so a run
  // does not pay for writing 26 MB of zeros up front.
  SymbolTable()
      : records_(static_cast<SymbolRecord*>(std::calloc(kSymbolTableRecords, sizeof(SymbolRecord)))) {
    if (records_ == nullptr) throw std::bad_alloc();
  }
  SymbolRecord& operator[](std::size_t index) { return records_.get()[index]; }
  const SymbolRecord& operator[](std::size_t index) const { return records_.get()[index]; }
  std::size_t size() const { return kSymbolTableRecords; }

 private:
  struct Free {
    void operator()(SymbolRecord* records) const { std::free(records); }
  };
  static_assert(std::is_trivially_copyable_v<SymbolRecord>);
  std::unique_ptr<SymbolRecord, Free> records_;
};

/// A structure already being expanded at `nest`: blocks its expansion deeper.
struct ExpansionPair {
  std::uint32_t structure_offset = 0;
  std::int32_t nest = 0;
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
