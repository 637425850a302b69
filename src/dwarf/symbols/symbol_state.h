#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/fixed_text.h"
#include "common/options.h"
#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {

inline constexpr std::size_t kWorkingRecords = 8192;     // record 0 and its members
inline constexpr std::size_t kStaticCopyBase = 8192;     // -g copies from here
inline constexpr std::size_t kSymbolTableRecords = 16384;
inline constexpr std::size_t kMaxExpansionPairs = 2000;

/// The member records a structure's replayed expansion puts after record 0,
/// held back until one of them is first read or written: a structure
/// variable's members mostly go to the member store by their expansion's
/// token and are then emptied, so most are never copied in at all. What the
/// symbol's completion and linking do to them meanwhile is noted here and
/// done when they are filled in (docs/architecture.md).
struct DeferredMembers {
  const SymbolRecord* records = nullptr;  // the kept expansion's records
  std::size_t count = 0;                  // records 1..count; 0: none held back
  std::size_t leading_named = 0;          // records 1..leading_named have names
  std::size_t leading_members = 0;        // records 1..leading_members are members
  bool rest_unnamed = false;              // no record after those has a name
  bool completed = false;                 // CompleteSizes ran, with these values:
  std::uint32_t fstart = 0;
  std::uint32_t fend = 0;
  std::uint32_t address_size = 0;
  bool names_cleared = false;             // ClearMemberNames ran after it

  bool pending() const { return count != 0; }
  /// Table index `index` is one of the records held back.
  bool Covers(std::size_t index) const { return index - 1 < count; }
  /// Once their names are emptied, every held record is passed over.
  bool AllUnnamed() const { return names_cleared && rest_unnamed; }
};

/// The table in which one symbol is built: record 0 is the symbol, records
/// 1..8191 its members, 8192..16383 its static copies. The records are large,
/// so they come in blocks made (empty) when a conversion first reaches them,
/// and stay for the run; only the records a symbol used are cleared.
class SymbolTable {
 public:
  SymbolRecord& operator[](std::size_t index) {
    if (deferred_.Covers(index)) [[unlikely]] FillDeferred();
    return Slot(index);
  }
  const SymbolRecord& operator[](std::size_t index) const {
    static const SymbolRecord kEmpty{};
    // The table itself is never const: a const reading fills in held-back
    // records like any other.
    if (deferred_.Covers(index)) [[unlikely]] const_cast<SymbolTable*>(this)->FillDeferred();
    const std::unique_ptr<SymbolRecord[]>& block = blocks_[index / kBlockRecords];
    return block ? block[index % kBlockRecords] : kEmpty;
  }
  std::size_t size() const { return kSymbolTableRecords; }

  /// Records 1..members.count are `members.records`, filled in when first
  /// reached; they must be empty in the table now.
  void Defer(const DeferredMembers& members) { deferred_ = members; }
  const DeferredMembers& deferred() const { return deferred_; }
  DeferredMembers& deferred() { return deferred_; }
  /// Forgets the held-back records; their slots were never filled.
  void DropDeferred() { deferred_ = DeferredMembers{}; }

 private:
  static constexpr std::size_t kBlockRecords = 256;
  static_assert(kSymbolTableRecords % kBlockRecords == 0);

  // Small enough to be inlined at every record access; a block is made
  // apart, once per run.
  SymbolRecord& Slot(std::size_t index) {
    std::unique_ptr<SymbolRecord[]>& block = blocks_[index / kBlockRecords];
    if (!block) [[unlikely]] MakeBlock(block);
    return block[index % kBlockRecords];
  }
  static void MakeBlock(std::unique_ptr<SymbolRecord[]>& block);
  void FillDeferred();

  std::array<std::unique_ptr<SymbolRecord[]>, kSymbolTableRecords / kBlockRecords> blocks_;
  DeferredMembers deferred_;
};

/// A structure already being expanded at `nest`: blocks its expansion deeper.
struct ExpansionPair {
  std::uint32_t structure_offset = 0;
  std::int32_t nest = 0;

  bool operator==(const ExpansionPair& other) const = default;
};

/// The state of the one symbol being converted, emptied after every
/// top-level entry; only `member_limit_reached` holds for the whole walk.
struct SymbolState {
  SymbolTable table;
  std::size_t highest_used = 0;        // highest working record the symbol used
  std::size_t static_copy_count = 0;   // records used from kStaticCopyBase on
  std::uint32_t member_record_counter = 0;
  /// The structure name the first member record carries in the member
  /// store: the symbol's own structure type.
  FixedText<34> first_member_struct;
  /// The first typedef or structure name read at nest 0 or 1; it becomes
  /// first_member_struct when a structure's size is read.
  FixedText<34> struct_name_candidate;
  std::vector<ExpansionPair> expansion_list;
  /// Non-zero while the member records are exactly those one kept
  /// expansion leaves (no record written since): the member store links
  /// the list as it linked it for that expansion before.
  std::uint64_t member_list_token = 0;
  /// Record 0 was given location rows (only a location list gives any): its
  /// 48 rows are emptied only then.
  bool record0_rows = false;
  /// The member store reached its limit earlier in this walk: from then on
  /// the rules act as if -x and -z were given (MemberSwitchOn).
  bool member_limit_reached = false;
  /// For the unit being walked: a symbol without an address takes the value
  /// of the ELF symbol of exactly its name, not of the first one whose name
  /// begins with it.
  bool exact_elf_names = false;
  /// The entry is an abstract instance (DW_AT_inline).
  bool abstract_instance = false;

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

/// -x or -z (`given`, from the run's switches) as every rule applies it: on
/// when given, and both on once the member store has reached its limit in
/// this walk, so that later symbols store no more members.
inline bool MemberSwitchOn(Flag given, const SymbolState& state) {
  return given != kOff || state.member_limit_reached;
}
/// -x drops structure-typed local symbols.
inline bool LocalStructsOff(const ConvertOptions& options, const SymbolState& state) {
  return MemberSwitchOn(options.no_local_structs, state) && IsLocalIdent(state.table[0].ident);
}
/// -z: structures are written without their members.
inline bool MembersOff(const ConvertOptions& options, const SymbolState& state) {
  return MemberSwitchOn(options.no_members, state);
}
/// -x and -z are not both on: structure members still go to the store.
inline bool MembersStillStored(const ConvertOptions& options, const SymbolState& state) {
  return !MemberSwitchOn(options.no_local_structs, state) ||
         !MemberSwitchOn(options.no_members, state);
}

}  // namespace quenmar::dwarf
