#pragma once
// Runs the debug-information walk on a DwarfBuilder image without the ELF
// container passes: the ElfFile is the one BuildImage filled by hand. The
// harness replaces the walk's clock (a counter the test moves) and its
// emitter (it keeps a copy of every finished symbol instead of writing it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/run_context.h"
#include "dwarf/walk/debug_info_walk.h"
#include "elf/symbol_table.h"
#include "platform/scratch_store.h"
#include "support/dwarf_builder.h"

namespace quenmar::testing {

/// One symbol as the walk handed it to EmitSymbol, after CompleteSizes.
struct EmittedSymbol {
  std::vector<dwarf::SymbolRecord> records;  // record 0 and its member records
  std::vector<dwarf::SymbolRecord> copies;   // static copies (-g)
  std::string first_member_struct;
};

/// "nest:name@offset" of every member record after record 0, in order, the
/// offset in hexadecimal; a bit field adds "/bit offset:bit size".
std::string MemberText(const EmittedSymbol& symbol);

/// What a walk leaves: the symbol file, the member file and the messages.
struct WalkFiles {
  std::string symbols;
  std::string members;
  std::string console;
};

class WalkHarness {
 public:
  explicit WalkHarness(const DwarfBuilder& builder, std::uint32_t e_machine = elf::kMachineSh);

  ConvertOptions options;
  std::string console;       // every posted message
  OutputFile symbol_file;    // in memory: the -d trace lines
  std::vector<EmittedSymbol> emitted;
  /// The simulated tick count and how far each clock reading moves it.
  std::uint32_t now = 1000;
  std::uint32_t tick_step = 0;

  /// Runs the whole pass (WalkDebugInfo). Both runs first read the later
  /// sections and the unit chain, as a converter run does after GetSection.
  void Run();
  /// Runs it with `helpers` helper threads converting units ahead
  /// (WalkDebugInfoWithHelpers), each with a copy of `helper_clock` as its
  /// tick count.
  void RunWithHelpers(std::size_t helpers, const std::function<std::uint32_t()>& helper_clock);
  /// Hands finished symbols to the real symbol writer instead of keeping
  /// them: records go into symbol_file and member lists into a member
  /// scratch store, as in a converter run. `emitted` stays empty.
  void UseSymbolWriter();
  /// Changes a few bytes of .debug_info at random (the same for a seed).
  void DamageDebugInfo(std::uint32_t seed);
  /// The symbol file, the member file the member store makes (after
  /// UseSymbolWriter) and the messages.
  WalkFiles Files();
  dwarf::DebugInfoWalk& walk() { return *walk_; }
  const DwarfImage& image() const { return image_; }
  /// The image bytes, to be changed in place (same size) before Run().
  std::vector<std::uint8_t>& image_bytes() { return image_.bytes; }
  /// The sections as GetSection would have found them, to be changed before Run().
  elf::ElfFile& elf() { return image_.elf; }
  /// The ELF symbol table the walk looks names and addresses up in (empty
  /// unless filled before Run()).
  elf::ElfSymbolTable& elf_symbols() { return symbols_; }

 private:
  DwarfImage image_;
  MessageChannel channel_{&console};
  RunContext run_{options, channel_};
  ByteReader reader_;
  elf::ElfSymbolTable symbols_;
  platform::ScratchStore scratch_;
  std::unique_ptr<dwarf::DwarfInputs> inputs_;
  std::unique_ptr<dwarf::DwarfRun> dwarf_;
  std::unique_ptr<dwarf::DebugInfoWalk> walk_;
};

}  // namespace quenmar::testing
