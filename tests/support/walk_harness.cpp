/*
 * Drives the debug-information walk over an image held in memory and gathers what it produces. The
 * constructor builds the chain from image to walk and installs its own clock and emitter. A test
 * then adjusts options, image or tables, may switch to the real symbol writer, starts one of the
 * two runs and looks at the results.
 */
#include "support/walk_harness.h"

#include <cstdio>
#include <random>

#include "dwarf/passes.h"
#include "dwarf/symbols/member_store.h"
#include "dwarf/symbols/symbol_writer.h"

namespace quenmar::testing {

std::string MemberText(const EmittedSymbol& symbol) {
  std::string text;
  for (std::size_t i = 1; i < symbol.records.size(); ++i) {
    const dwarf::SymbolRecord& r = symbol.records[i];
    // Stops at the first record that is not a member, so later ones are left out. A member "a" at
    // nest 1, location 28, bit offset 3 and size 5 reads "1:a@1C/3:5".
    if (r.ident != kIdentMember) break;
    if (!text.empty()) text += ' ';
    char location[16];
    std::snprintf(location, sizeof location, "%X", r.location);
    text += std::to_string(r.nest) + ":" + std::string(r.name.view()) + "@" + location;
    if (r.kind & kKindBit) {
      text += "/" + std::to_string(r.bit_off) + ":" + std::to_string(r.bit_size);
    }
  }
  return text;
}

WalkHarness::WalkHarness(const DwarfBuilder& builder, std::uint32_t e_machine)
    : image_(builder.BuildImage(e_machine)),
      reader_(std::span<const std::uint8_t>(image_.bytes),
              builder.big_endian() ? kBigEndianFlag : kLittleEndianFlag) {
  symbol_file.CreateInMemory();
  inputs_ = std::make_unique<dwarf::DwarfInputs>(reader_, image_.elf, symbols_);
  dwarf_ = std::make_unique<dwarf::DwarfRun>(
      dwarf::DwarfRun{run_, *inputs_, dwarf::MemberStore(nullptr, 0)});
  walk_ = std::make_unique<dwarf::DebugInfoWalk>(*dwarf_, symbol_file);
  // Returns the count before moving it: from 1000 with a step of 5, the readings are 1000, 1005,
  // 1010. Both hooks hold `this`, so the harness must stay where it was built.
  walk_->clock = [this] {
    const std::uint32_t reading = now;
    now += tick_step;
    return reading;
  };
  walk_->emit = [this](dwarf::DebugInfoWalk& walk) {
    EmittedSymbol symbol;
    const dwarf::SymbolState& state = walk.state;
    // `highest_used` is an index, not a count, hence the <=.
    for (std::size_t i = 0; i <= state.highest_used && i < dwarf::kWorkingRecords; ++i) {
      symbol.records.push_back(state.table[i]);
    }
    for (std::size_t i = 0; i < state.static_copy_count; ++i) {
      symbol.copies.push_back(state.table[dwarf::kStaticCopyBase + i]);
    }
    symbol.first_member_struct = std::string(state.first_member_struct.view());
    emitted.push_back(std::move(symbol));
    return 1;
  };
}

void WalkHarness::UseSymbolWriter() {
  // A second call reuses the scratch memory but starts a new member store over it.
  if (scratch_.base() == nullptr) scratch_.Create(dwarf::kMemberStoreBytes);
  dwarf_->members = dwarf::MemberStore(scratch_.base(), scratch_.size());
  walk_->emit = [](dwarf::DebugInfoWalk& walk) {
    return dwarf::EmitSymbol(walk.dwarf, walk.state, walk.file);
  };
}

void WalkHarness::DamageDebugInfo(std::uint32_t seed) {
  // Section 1 must exist and not be empty, since the modulo divides by its size. Draws may repeat
  // a position or a value, so at most three bytes change.
  const elf::SectionHeader* info = image_.elf.Section(1);
  std::mt19937 random(seed);
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = info->sh_offset + random() % info->sh_size;
    image_.bytes[at] = static_cast<std::uint8_t>(random());
  }
}

WalkFiles WalkHarness::Files() {
  OutputFile member_file;
  member_file.CreateInMemory();
  dwarf::GetDebugMemberAll(*dwarf_, member_file);
  return {symbol_file.contents(), member_file.contents(), console};
}

void WalkHarness::Run() {
  // Reading here, not in the constructor, lets changes made to the image beforehand take effect.
  dwarf::ReadDwarfInputs(*inputs_);
  dwarf::WalkDebugInfo(*walk_);
}

void WalkHarness::RunWithHelpers(std::size_t helpers,
                                 const std::function<std::uint32_t()>& helper_clock) {
  dwarf::ReadDwarfInputs(*inputs_);
  dwarf::WalkDebugInfoWithHelpers(*walk_, helpers, helper_clock);
}

}  // namespace quenmar::testing
