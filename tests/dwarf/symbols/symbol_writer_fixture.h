#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/symbols/symbol_state.h"
#include "elf/elf_file.h"
#include "elf/symbol_table.h"
#include "platform/scratch_store.h"

namespace quenmar::dwarf::testing {

/// One ELF run as the symbol writer sees it, with hand-filled symbol tables:
/// no image, an ELF symbol table the test fills, and optionally the member
/// scratch store.
struct WriterRun {
  enum class Store { kAbsent, kPresent };

  explicit WriterRun(Store store = Store::kAbsent, std::uint32_t e_machine = elf::kMachineSh)
      : dwarf{run, inputs, MakeStore(store)} {
    elf.header.e_machine = e_machine;
    symbol_file.CreateInMemory();
    member_file.CreateInMemory();
  }

  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
  ByteReader reader;
  elf::ElfFile elf;
  elf::ElfSymbolTable elf_symbols;
  platform::ScratchStore scratch;
  DwarfInputs inputs{reader, elf, elf_symbols};
  DwarfRun dwarf;
  std::unique_ptr<SymbolState> state = std::make_unique<SymbolState>();
  OutputFile symbol_file;
  OutputFile member_file;

  SymbolRecord& record(std::size_t i) { return state->table[i]; }
  /// Empties what the last symbol used (and a little beyond), as the walk
  /// does after every top-level entry.
  void NextSymbol() {
    SymbolState& s = *state;
    for (std::size_t i = 0; i <= s.highest_used + 16 && i < kWorkingRecords; ++i) {
      s.table[i] = SymbolRecord{};
    }
    for (std::size_t i = 0; i < s.static_copy_count + 16; ++i) {
      s.table[kStaticCopyBase + i] = SymbolRecord{};
    }
    s.highest_used = 0;
    s.static_copy_count = 0;
    s.first_member_struct.clear();
    s.struct_name_candidate.clear();
  }

 private:
  MemberStore MakeStore(Store store) {
    if (store == Store::kPresent) scratch.Create(kMemberStoreBytes);
    return MemberStore(scratch.base(), scratch.size());
  }
};

/// A global variable as the entry rules leave it: named, typed and placed.
inline SymbolRecord Variable(const std::string& name, std::uint32_t location,
                             const std::string& typen, std::int32_t size) {
  SymbolRecord r;
  r.name = name;
  r.location = location;
  r.located = location != 0 ? 255 : 0;
  r.typen = typen;
  r.ident = kIdentVariable;
  r.one_byte = size;
  r.total_byte = size;
  return r;
}

/// A member record of the structure entry `owner` at `offset` in it.
inline SymbolRecord Member(const std::string& name, std::uint32_t owner, std::uint32_t offset,
                           const std::string& typen, std::int32_t size, std::int32_t nest = 1) {
  SymbolRecord r;
  r.entry = owner;
  r.nest = nest;
  r.name = name;
  r.location = offset;
  r.located = 255;
  r.typen = typen;
  r.ident = kIdentMember;
  r.one_byte = size;
  r.total_byte = size;
  return r;
}

/// Gives `symbol` the structure `entry` of `size` bytes.
inline SymbolRecord StructTyped(SymbolRecord symbol, std::uint32_t entry, std::uint32_t size) {
  symbol.kind |= kKindStruct;
  symbol.entry2 = entry;
  symbol.struct_len = size;
  symbol.one_byte = static_cast<std::int32_t>(size);
  symbol.total_byte = static_cast<std::int32_t>(size);
  symbol.typen.clear();
  return symbol;
}

}  // namespace quenmar::dwarf::testing
