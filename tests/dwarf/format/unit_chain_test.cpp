// The unit chain's facts foresee the DWARF version of the last unit header the
// debug-information walk reads: the line programs are decoded with it,
// beside the walk, so it must agree with the walk in every case, a walk that
// stops early and unit_length chains of nonsense included.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/unit_chain.h"
#include "support/dwarf_builder.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using testing::DwarfBuilder;
using testing::Num;
using testing::Str;
using testing::WalkHarness;

struct UnitCase {
  const char* name = "";
  std::vector<std::uint16_t> versions = {};          // one empty unit each
  std::optional<std::size_t> overlong_unit = {};     // its unit_length reaches past the section
  std::optional<std::uint32_t> expected = {};        // none: whatever the walk reads
  std::optional<std::size_t> zero_length_unit = {};  // its unit_length is 0
  bool without_abbrev = false;                       // no .debug_abbrev: the walk stops
  std::optional<std::uint32_t> section_cut = {};     // bytes taken off the section's size
  bool without_info = false;                         // no .debug_info section number
};

const UnitCase kUnitCases[] = {
    {.name = "one unit", .versions = {2}, .expected = 2},
    {.name = "the last of two", .versions = {2, 3}, .expected = 3},
    {.name = "the last, not the highest", .versions = {3, 2}, .expected = 2},
    {.name = "the chain ends at an overlong unit", .versions = {2, 3, 2}, .overlong_unit = 1,
     .expected = 3},
    {.name = "an overlong first unit", .versions = {3, 2}, .overlong_unit = 0, .expected = 3},
    {.name = "no .debug_abbrev: the walk stops at the first unit", .versions = {2, 3, 3},
     .expected = 2, .without_abbrev = true},
    {.name = "no .debug_abbrev and one unit", .versions = {3}, .expected = 3,
     .without_abbrev = true},
    {.name = "a zero-length unit is stepped over by its 4 bytes", .versions = {3, 2, 3},
     .zero_length_unit = 1},
    {.name = "a zero-length last unit", .versions = {2, 3}, .zero_length_unit = 1},
    {.name = "the section ends inside the last header", .versions = {2, 3}, .expected = 3,
     .section_cut = 6},
    {.name = "the section ends after the last length", .versions = {3, 2}, .section_cut = 7},
    {.name = "an empty section: the first unit's version as GetSection found it",
     .versions = {3, 2}, .expected = 3, .section_cut = 22},
    {.name = "no .debug_info", .versions = {3}, .expected = 3, .without_info = true},
};

TEST(UnitChain, LastVersionAgreesWithTheWalk) {
  for (const UnitCase& c : kUnitCases) {
    SCOPED_TRACE(c.name);
    DwarfBuilder dw;
    const auto& table = dw.AddAbbrevTable();
    for (std::size_t i = 0; i < c.versions.size(); ++i) {
      auto& unit = dw.AddUnit(table, c.versions[i]);
      if (c.overlong_unit == i) unit.SetLength(0x10000);
      if (c.zero_length_unit == i) unit.SetLength(0);
    }
    WalkHarness h(dw);
    elf::ElfFile& elf = h.elf();
    if (c.without_abbrev) elf.dwarf.debug_abbrev = 0;
    if (c.section_cut) elf.sections[1].sh_size -= *c.section_cut;
    if (c.without_info) elf.dwarf.debug_info = 0;
    const ByteReader reader(h.image().bytes);
    const std::uint32_t foreseen =
        ReadUnitChain(reader, elf, LaterSectionsOf(reader, elf)).last_version;
    if (c.expected) {
      EXPECT_EQ(foreseen, *c.expected);
    }
    h.Run();
    // A walk that reads no unit header leaves the version GetSection found.
    const bool walked = !h.walk().dwarf.inputs.units.units.empty();
    EXPECT_EQ(walked ? h.walk().unit_read.version() : elf.dwarf.first_unit_version, foreseen);
  }
}

TEST(UnitChain, LastVersionWithoutDebugInfoTheSectionPassValueStays) {
  DwarfBuilder dw;
  dw.AddUnit(dw.AddAbbrevTable(), 2);
  testing::DwarfImage image = dw.BuildImage();
  const ByteReader reader(image.bytes);
  image.elf.dwarf.first_unit_version = 3;
  image.elf.dwarf.debug_info = 0;
  EXPECT_EQ(ReadUnitChain(reader, image.elf, LaterSectionsOf(reader, image.elf)).last_version, 3u);
  image.elf.dwarf.debug_info = 1;
  image.elf.sections[1].sh_offset = 0;  // no bytes to walk
  EXPECT_EQ(ReadUnitChain(reader, image.elf, LaterSectionsOf(reader, image.elf)).last_version, 3u);
}

// The programs GCC and LLVM units name are known from each unit's
// compile-unit entry: a GCC or clang producer, or a version of 4 or more.
// A vendor unit's program, a GCC unit without DW_AT_stmt_list and a second
// naming of one program add nothing.
TEST(UnitChain, ForeignLineProgramsAreThoseGccAndLlvmUnitsName) {
  DwarfBuilder dw;
  auto& t = dw.AddAbbrevTable();
  t.Add(1, kTagCompileUnit, false,
        {{kAtProducer, kFormString}, {kAtName, kFormString}, {kAtStmtList, kFormData4}});
  t.Add(2, kTagCompileUnit, false, {{kAtName, kFormString}, {kAtProducer, kFormString}});
  t.Add(3, kTagCompileUnit, false, {{kAtStmtList, kFormSecOffset}, {kAtName, kFormString}});
  dw.AddUnit(t, 3).Entry(1, {Str("Renesas RXC:V3.01.00:ISAV2"), Str("a.c"), Num(0x00)});
  dw.AddUnit(t, 2).Entry(1, {Str("GNU C17 12.2.0 -O2"), Str("b.c"), Num(0x80)});
  dw.AddUnit(t, 3).Entry(1, {Str("clang version 14.0.6"), Str("c.c"), Num(0x40)});
  dw.AddUnit(t, 2).Entry(2, {Str("d.c"), Str("GNU AS 2.39")});
  dw.AddUnit(t, 4).Entry(3, {Num(0xC0), Str("e.c")});
  dw.AddUnit(t, 2).Entry(1, {Str("GNU C17 12.2.0 -O2"), Str("f.c"), Num(0x80)});
  dw.AddUnit(t, 2).Entry(1, {Str("Hitachi SHC:V9.04.03.000:SH-2"), Str("g.c"), Num(0x100)});
  const testing::DwarfImage image = dw.BuildImage();
  const ByteReader reader(image.bytes);
  EXPECT_EQ(
      ReadUnitChain(reader, image.elf, LaterSectionsOf(reader, image.elf)).foreign_line_programs,
      (std::vector<std::uint32_t>{0x40, 0x80, 0xC0}));
}

}  // namespace
}  // namespace quenmar::dwarf
