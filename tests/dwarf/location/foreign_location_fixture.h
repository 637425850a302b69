#pragma once
// A DwarfRun over a built ELF image for the location rules of foreign units:
// .debug_info (one unit that sets the address size), .debug_loc,
// .debug_loclists and .debug_addr as GetSection, StartDebugInfo and
// GetDebugLocAll find them, and a unit dialect as the walk sets it.
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_read_context.h"
#include "dwarf/passes.h"
#include "elf/elf_file.h"
#include "elf/section_table.h"
#include "elf/symbol_table.h"
#include "support/dwarf_builder.h"
#include "support/dwarf_loc_builder.h"
#include "support/elf_builder.h"

namespace quenmar::dwarf::testing {

/// The list and address sections of one image; an empty one is left out.
struct ForeignSections {
  std::vector<std::uint8_t> loc{};
  std::vector<std::uint8_t> loclists{};
  std::vector<std::uint8_t> addr{};
};

struct ForeignLocationFixture {
  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
  std::vector<std::uint8_t> image;
  ByteReader reader;
  elf::ElfFile elf;
  elf::ElfSymbolTable symbols;
  DwarfInputs inputs{reader, elf, symbols};
  DwarfRun dwarf{run, inputs, MemberStore(nullptr, 0)};
  UnitReadContext unit;
  OutputFile symbol_file;
  OutputFile trace;

  /// A unit of `version` (foreign unless `foreign` is false) on `machine`.
  ForeignLocationFixture(std::uint16_t machine, bool big_endian, std::uint32_t version,
                         const ForeignSections& sections, std::uint8_t address_size = 4,
                         bool foreign = true, bool dump = false) {
    options.dump = dump ? kOn : kOff;
    quenmar::testing::ElfBuilder builder(big_endian, machine);
    quenmar::testing::DwarfBuilder info(big_endian, address_size);
    auto& abbrevs = info.AddAbbrevTable();
    abbrevs.Add(1, kTagCompileUnit, false, {});
    info.AddUnit(abbrevs, 4).Entry(1, {});
    info.AddTo(builder);
    if (!sections.loc.empty()) builder.AddSection(".debug_loc", sections.loc);
    if (!sections.loclists.empty()) builder.AddSection(".debug_loclists", sections.loclists);
    if (!sections.addr.empty()) builder.AddSection(".debug_addr", sections.addr);
    image = builder.Build();
    reader = ByteReader(image);
    symbol_file.CreateInMemory();
    trace.CreateInMemory();
    ok = elf::GetSection(run, reader, elf, symbol_file);
    GetDebugLocAll(dwarf, symbol_file);
    dwarf.inputs.later = LaterSectionsOf(reader, elf);
    unit.header.version = version;
    unit.dialect.foreign = foreign;
    unit.dialect.version = version;
    unit.dialect.addr_base = quenmar::testing::DebugAddrBuilder::kBase;
    unit.address_size = address_size;
    unit.later = &inputs.later;
  }

  bool ok = false;
};

}  // namespace quenmar::dwarf::testing
