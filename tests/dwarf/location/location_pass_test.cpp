/*
 * Runs GetDebugLocAll over hand-built sections and checks what it leaves in DwarfInputs, namely
 * whether there is a .debug_loc section and where it starts, and what it traces. With the trace
 * on, each list gets a heading with a running number, followed by the lines of its entries.
 * RecordLocSection is not called here, because that recording is part of what is tested. The last
 * tests cover sections that are absent, reach past the image or have addresses of no size.
 */
#include <gtest/gtest.h>

#include "dwarf/location/location.h"
#include "dwarf/location/location_fixture.h"
#include "dwarf/passes.h"
#include "elf/elf_file.h"
#include "support/dwarf_loc_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::LocationFixture;
using quenmar::testing::LocationExpr;
using quenmar::testing::LocListBuilder;

// Entries of the first list start at 0x00 and 0x0A (4 + 4 + 1 + 1 bytes). The second entry takes
// 11 bytes and the end entry 8, so the second list starts at 10 + 11 + 8 = 29 = 0x1D.
LocListBuilder TwoLists() {
  LocListBuilder loc(true, 4, 1);  // SH DWARF 2: one-byte lengths
  loc.Entry(0x100, 0x104, LocationExpr().Reg(4).bytes())
      .Entry(0x104, 0x120, LocationExpr().Fbreg(-8).bytes())
      .End();
  loc.Entry(0x200, 0x210, LocationExpr().Regx(5).Piece(4).bytes()).End();
  return loc;
}

TEST(GetDebugLocAll, RecordsTheSectionAndTracesEveryList) {
  const LocListBuilder loc = TwoLists();
  LocationFixture f(elf::kMachineSh, true, 2);
  f.SetLocSection(loc.bytes());
  f.TraceOn();
  GetDebugLocAll(f.dwarf, f.trace);
  EXPECT_TRUE(f.dwarf.inputs.has_loc_section);
  EXPECT_EQ(f.dwarf.inputs.loc_section_start, LocationFixture::kLocOffset);
  EXPECT_EQ(f.trace.contents(),
            "/.debug_loc Section[0]\r\n"
            "/[0x0000] beginning[0x00000100] ending[0x00000104] DW_OP_regn(0x54)        R4\r\n"
            "/[0x000A] beginning[0x00000104] ending[0x00000120] DW_OP_fbreg(-8)         "
            "@(.-8+FB)\r\n"
            "/.debug_loc Section[1]\r\n"
            "/[0x001D] beginning[0x00000200] ending[0x00000210] DW_OP_regx(0x90)        R37\r\n"
            "/[------] beginning[----------] ending[----------] DW_OP_piece(0x93)[4]\r\n");
}

TEST(GetDebugLocAll, WithoutTraceOnlyRecords) {
  const LocListBuilder loc = TwoLists();
  LocationFixture f(elf::kMachineSh, true, 2);
  f.SetLocSection(loc.bytes());
  // The section must be recorded even with the trace off, because ReadLocationList reads nothing
  // until that is done.
  GetDebugLocAll(f.dwarf, f.trace);
  EXPECT_TRUE(f.dwarf.inputs.has_loc_section);
  EXPECT_EQ(f.dwarf.inputs.loc_section_start, LocationFixture::kLocOffset);
  EXPECT_EQ(f.trace.contents(), "");
  EXPECT_EQ(f.console, "");
}

TEST(GetDebugLocAll, NoSectionOrSectionAtOffsetZero) {
  const LocListBuilder loc = TwoLists();
  {
    LocationFixture f(elf::kMachineSh);
    f.TraceOn();
    GetDebugLocAll(f.dwarf, f.trace);  // no section table at all
    EXPECT_FALSE(f.dwarf.inputs.has_loc_section);
  }
  {
    LocationFixture f(elf::kMachineSh);
    f.SetLocSection(loc.bytes());
    // Section index 0 means there is no .debug_loc, although the header and the bytes are still in
    // place.
    f.elf.dwarf.debug_loc = 0;
    f.TraceOn();
    GetDebugLocAll(f.dwarf, f.trace);
    EXPECT_FALSE(f.dwarf.inputs.has_loc_section);
    EXPECT_EQ(f.trace.contents(), "");
  }
  {
    LocationFixture f(elf::kMachineSh);
    f.SetLocSection(loc.bytes());
    // A section header with file offset 0 counts as no section, even though its index is valid.
    f.elf.sections[1].sh_offset = 0;
    f.TraceOn();
    GetDebugLocAll(f.dwarf, f.trace);
    EXPECT_FALSE(f.dwarf.inputs.has_loc_section);
    EXPECT_EQ(f.trace.contents(), "");
  }
}

TEST(GetDebugLocAll, SectionReachingPastTheImageEndsWithIt) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, LocationExpr().Reg(1).bytes()).End();
  loc.Entry(0x30, 0x40, LocationExpr().Reg(2).bytes());  // cut off by the image end
  LocationFixture f(elf::kMachineRx, true, 2);
  // No filler follows the data and the declared size is 0x10000, so the image end is the real
  // limit. The second list, at 4 + 4 + 2 + 1 + 8 = 0x13, has no end entry; the walk has to stop
  // behind it without a third heading.
  f.SetLocSection(loc.bytes(), 0, 0x10000);
  f.TraceOn();
  GetDebugLocAll(f.dwarf, f.trace);
  EXPECT_EQ(f.trace.contents(),
            "/.debug_loc Section[0]\r\n"
            "/[0x0000] beginning[0x00000010] ending[0x00000020] DW_OP_regn(0x51)        R1\r\n"
            "/.debug_loc Section[1]\r\n"
            "/[0x0013] beginning[0x00000030] ending[0x00000040] DW_OP_regn(0x52)        R2\r\n");
}

TEST(GetDebugLocAll, AddressSizeZeroDoesNotSpin) {
  LocationFixture f(elf::kMachineSh, true, 2, 0);
  // With an address size of 0 an end entry takes no bytes, so reading it does not move the offset.
  // The walk must give up after one heading instead of finding the same list again.
  f.SetLocSection({0x00, 0x00, 0x00, 0x00});
  f.TraceOn();
  GetDebugLocAll(f.dwarf, f.trace);
  EXPECT_EQ(f.trace.contents(), "/.debug_loc Section[0]\r\n");
}

}  // namespace
}  // namespace quenmar::dwarf
