// Location lists of units that GCC or LLVM wrote: .debug_loc as the DWARF
// standard writes it (DWARF 2 to 4) and .debug_loclists (DWARF 5), into the
// same rows as the vendor lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwarf/location/foreign_lists.h"
#include "dwarf/location/foreign_location_fixture.h"
#include "dwarf/location/location.h"
#include "elf/elf_file.h"
#include "support/dwarf_loc_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::ForeignLocationFixture;
using testing::ForeignSections;
using quenmar::testing::DebugAddrBuilder;
using quenmar::testing::LocationExpr;
using quenmar::testing::LocListBuilder;
using quenmar::testing::LocListsBuilder;

constexpr std::uint16_t kSh = elf::kMachineSh, kRx = elf::kMachineRx, kH8s = 48;
constexpr std::uint32_t kUnitLow = 0x1000;

struct Row {
  std::uint32_t position, begin, end, regcode;
  std::int32_t regop1, regop2;
};

// The record's rows are `rows`, then zero.
void ExpectRows(const SymbolRecord& record, const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < kFlocRows; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const FlocRow& got = record.floc[i];
    const Row want = i < rows.size() ? rows[i] : Row{};
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.begin, want.begin);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.regcode, want.regcode);
    EXPECT_EQ(got.regop1, want.regop1);
    EXPECT_EQ(got.regop2, want.regop2);
  }
}

SymbolRecord ApplyList(ForeignLocationFixture& f, std::uint32_t offset) {
  EXPECT_TRUE(f.ok);
  SymbolRecord record;
  ApplyLocationList(f.dwarf, f.unit, &f.trace, offset, kUnitLow, record);
  return record;
}

// A foreign .debug_loc list: two-byte expression lengths on every target and
// version, offsets from the unit's base address, and a base-address
// selection entry that moves the base for the entries after it. The entry
// after the selection holds a computed value (DW_OP_stack_value): no rows.
TEST(ForeignLocList, StandardListOnEveryTargetAndVersion) {
  for (std::uint16_t machine : {kSh, kRx, kH8s}) {
    for (std::uint32_t version : {2u, 3u, 4u}) {
      for (bool big_endian : {true, false}) {
        SCOPED_TRACE(std::to_string(machine) + " v" + std::to_string(version) +
                     (big_endian ? " BE" : " LE"));
        LocListBuilder loc(big_endian, 4, 2);
        loc.Entry(0x10, 0x20, LocationExpr(big_endian).Reg(5).bytes())
            .BaseAddress(0x4000)
            .Entry(0x0, 0x8, LocationExpr(big_endian).Breg(15, -4).Op(0x9F).Piece(4).bytes())
            .Entry(0x8, 0x10, {})
            .End();
        ForeignLocationFixture f(machine, big_endian, version, {loc.bytes()});
        const SymbolRecord record = ApplyList(f, 0);
        ExpectRows(record, {{0, 0x1010, 0x1020, 0x55, 0, 0}});
        EXPECT_EQ(record.regcode, 0x55u);
      }
    }
  }
}

// With an address size of 2 the selection entry's begin is 0xFFFF.
TEST(ForeignLocList, BaseSelectionWithTwoByteAddresses) {
  LocListBuilder loc(true, 2, 2);
  loc.BaseAddress(0x2000).Entry(0x4, 0x6, LocationExpr().Reg(3).bytes()).End();
  ForeignLocationFixture f(kH8s, true, 2, {loc.bytes()}, 2);
  ExpectRows(ApplyList(f, 0), {{0, 0x2004, 0x2006, 0x53, 0, 0}});
}

// The same bytes read in a vendor unit keep the toolchains' rules: one-byte
// lengths in a DWARF 2 SH list, and no base-address selection (an RX entry
// beginning with all ones is an ordinary entry).
TEST(ForeignLocList, VendorUnitsKeepTheirOwnListRules) {
  {
    LocListBuilder loc(true, 4, 1);
    loc.Entry(0x10, 0x20, LocationExpr().Reg(5).bytes())
        .Entry(0x20, 0x30, LocationExpr().Reg(6).bytes())
        .End();
    ForeignLocationFixture vendor(kSh, true, 2, {loc.bytes()}, 4, false);
    ExpectRows(ApplyList(vendor, 0),
               {{0, 0x1010, 0x1020, 0x55, 0, 0}, {0, 0x1020, 0x1030, 0x56, 0, 0}});
    // Read as a foreign list, the first length is 0x0155: more than the
    // section holds, so the list ends unread.
    ForeignLocationFixture foreign(kSh, true, 2, {loc.bytes()});
    ExpectRows(ApplyList(foreign, 0), {});
  }
  {
    const std::vector<std::uint8_t> reg5 = LocationExpr().Reg(5).bytes();
    std::vector<std::uint8_t> bytes = LocListBuilder(true, 4, 2)
                                          .Entry(0xFFFFFFFF, 0x4000, reg5)
                                          .Entry(0x0, 0x8, reg5)
                                          .End()
                                          .bytes();
    ForeignLocationFixture vendor(kRx, true, 2, {bytes}, 4, false);
    ExpectRows(ApplyList(vendor, 0), {{0, 0xFFFFFFFFu + kUnitLow, 0x4000 + kUnitLow, 0x55, 0, 0},
                                      {0, kUnitLow, kUnitLow + 0x8, 0x55, 0, 0}});
  }
}

// .debug_addr of the DWARF 5 tests: entries 0x8000, 0x9000, 0x9010.
std::vector<std::uint8_t> AddressSection(bool big_endian) {
  return DebugAddrBuilder(big_endian).Address(0x8000).Address(0x9000).Address(0x9010).bytes();
}

// Every DW_LLE kind in one list, GCC's view pairs among them; the list is
// not the section's first, so its offset counts from the section start.
TEST(ForeignLocLists, EveryEntryKindGivesItsRange) {
  for (bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian ? "BE" : "LE");
    const auto expr = [big_endian] { return LocationExpr(big_endian); };
    LocListsBuilder lists(big_endian);
    lists.StartEnd(0x1, 0x2, expr().Reg(9).bytes()).EndOfList();
    const std::size_t offset = lists.size();
    lists.OffsetPair(0x4, 0x8, expr().Reg(0).bytes())
        .BaseAddressx(0)
        .ViewPair(1, 2)
        .OffsetPair(0x10, 0x20, expr().Reg(1).bytes())
        .StartxEndx(1, 2, expr().Reg(2).bytes())
        .StartxLength(1, 0x8, expr().Reg(3).bytes())
        .BaseAddress(0xA000)
        .OffsetPair(0x0, 0x4, expr().Breg(15, -8).bytes())
        .StartEnd(0xB000, 0xB010, expr().Reg(4).bytes())
        .StartLength(0xC000, 0x10, expr().Reg(5).Piece(2).Reg(6).Piece(2).bytes())
        .DefaultLocation(expr().Fbreg(-12).bytes())
        .EndOfList();
    ForeignSections sections;
    sections.loclists = lists.bytes();
    sections.addr = AddressSection(big_endian);
    ForeignLocationFixture f(kSh, big_endian, 5, sections);
    ExpectRows(ApplyList(f, static_cast<std::uint32_t>(offset)),
               {{0, 0x1004, 0x1008, 0x50, 0, 0},
                {0, 0x8010, 0x8020, 0x51, 0, 0},
                {0, 0x9000, 0x9010, 0x52, 0, 0},
                {0, 0x9000, 0x9008, 0x53, 0, 0},
                {0, 0xA000, 0xA004, 0x7F, -8, 0},
                {0, 0xB000, 0xB010, 0x54, 0, 0},
                {0, 0xC000, 0xC010, 0x55, 0, 0},
                {1, 0xC000, 0xC010, 0x93, 2, 0},
                {2, 0xC000, 0xC010, 0x56, 0, 0},
                {3, 0xC000, 0xC010, 0x93, 2, 0},
                {0, 0, 0xFFFFFFFF, 0x91, -12, 0}});
    FlocTable table{};
    EXPECT_EQ(ReadLocLists(f.dwarf, f.unit, nullptr, kUnitLow, table,
                           f.dwarf.inputs.later.loclists.bytes, offset),
              lists.size())
        << "the list ends after its DW_LLE_end_of_list";
  }
}

// The trace shows each operation as a vendor list does, with the entry's
// offset from the start of .debug_loclists.
TEST(ForeignLocLists, TraceShowsEntriesLikeVendorLists) {
  LocListsBuilder lists(true);
  lists.StartEnd(0x100, 0x120, LocationExpr().Reg(14).bytes())
      .BaseAddress(0x2000)
      .OffsetPair(0x0, 0x10, LocationExpr().Breg(15, -4).Op(0x9F).bytes())
      .EndOfList();
  ForeignSections sections;
  sections.loclists = lists.bytes();
  ForeignLocationFixture f(kSh, true, 5, sections, 4, true, true);
  ApplyList(f, 12);
  EXPECT_EQ(f.trace.contents(),
            "/[0x000C] beginning[0x00000100] ending[0x00000120] DW_OP_regn(0x5E)        R14\r\n"
            "/[0x001C] beginning[0x00002000] ending[0x00002010] DW_OP_bregn(0x7F)[-4]   "
            "@(.-4+R15)\r\n"
            "/[------] beginning[----------] ending[----------] DW_OP_stack_value(0x9F)\r\n");
}

// A unit before DWARF 5 reads .debug_loc even when .debug_loclists exists,
// and a DWARF 5 unit reads .debug_loclists even when .debug_loc exists.
TEST(ForeignLocLists, TheUnitVersionChoosesTheSection) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, LocationExpr().Reg(1).bytes()).End();
  LocListsBuilder lists(true);
  lists.Raw(std::vector<std::uint8_t>(4, 0)).StartEnd(0x30, 0x40, LocationExpr().Reg(2).bytes());
  lists.EndOfList();
  ForeignSections sections;
  sections.loc = loc.bytes();
  sections.loclists = lists.bytes();
  ForeignLocationFixture v4(kSh, true, 4, sections);
  EXPECT_EQ(ApplyList(v4, 0).floc[0].regcode, 0x51u);
  ForeignLocationFixture v5(kSh, true, 5, sections);
  EXPECT_EQ(ApplyList(v5, 16).floc[0].regcode, 0x52u);
}

// Hostile lists: nothing is read outside the section, every list ends,
// and no range or row is made up for what the input does not say.
TEST(ForeignLocLists, HostileListsEndWithoutInventedRows) {
  struct Case {
    const char* label;
    std::vector<std::uint8_t> entries;  // after the 12-byte header
    std::vector<Row> rows;
  };
  const std::vector<std::uint8_t> reg2 = LocationExpr().Reg(2).bytes();
  auto list = [] { return LocListsBuilder(true); };
  auto entries = [](const LocListsBuilder& l) {
    std::vector<std::uint8_t> b = l.bytes();
    return std::vector<std::uint8_t>(b.begin() + 12, b.end());
  };
  const std::vector<Case> cases = {
      {"startx index past .debug_addr",
       entries(list().StartxEndx(5, 1, reg2).StartxLength(3, 4, reg2).EndOfList()), {}},
      {"offset pair after an unknown base",
       entries(list()
                   .BaseAddressx(9)
                   .OffsetPair(0, 4, reg2)
                   .BaseAddress(0x100)
                   .OffsetPair(0, 4, reg2)
                   .EndOfList()),
       {{0, 0x100, 0x104, 0x52, 0, 0}}},
      {"unknown entry kind ends the list",
       entries(list().StartEnd(0x10, 0x14, reg2).Raw({0x2A, 0x04, 0x00, 0x04, 0x01, 0x53})),
       {{0, 0x10, 0x14, 0x52, 0, 0}}},
      {"expression longer than the section",
       entries(list().StartEnd(0x10, 0x14, reg2).Raw({0x07, 0, 0, 0, 0, 0, 0, 0, 8}).Raw(
           {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x53})),
       {{0, 0x10, 0x14, 0x52, 0, 0}}},
      {"view pairs up to the section end", entries(list().ViewPair(1, 2).ViewPair(3, 4)), {}},
      {"entry cut inside its addresses", entries(list().Raw({0x07, 0, 0, 0x10})), {}},
      {"length cut inside its ULEB128", entries(list().Raw({0x08, 0, 0, 0, 0x10, 0x84})), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ForeignSections sections;
    sections.loclists = LocListsBuilder(true).Raw(c.entries).bytes();
    sections.addr = AddressSection(true);
    ForeignLocationFixture f(kSh, true, 5, sections);
    ExpectRows(ApplyList(f, 12), c.rows);
    FlocTable table{};
    EXPECT_LE(
        ReadLocLists(f.dwarf, f.unit, nullptr, 0, table, f.dwarf.inputs.later.loclists.bytes, 12),
        sections.loclists.size());
  }
}

TEST(ForeignLocList, HostileStandardListsEndWithoutInventedRows) {
  const std::vector<std::uint8_t> reg2 = LocationExpr().Reg(2).bytes();
  struct Case {
    const char* label;
    std::vector<std::uint8_t> section;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"selection entry cut by the section end",
       LocListBuilder(true).Entry(0, 4, reg2).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}).bytes(),
       {{0, 0x1000, 0x1004, 0x52, 0, 0}}},
      {"expression length beyond the section",
       LocListBuilder(true).Entry(0, 4, reg2).Entry(4, 8, reg2, 0xFFFF).bytes(),
       {{0, 0x1000, 0x1004, 0x52, 0, 0}}},
      {"no end entry", LocListBuilder(true).Entry(0, 4, reg2).bytes(),
       {{0, 0x1000, 0x1004, 0x52, 0, 0}}},
      {"length cut in half", LocListBuilder(true).Raw({0, 0, 0, 1, 0, 0, 0, 2, 0}).bytes(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ForeignLocationFixture f(kSh, true, 4, {c.section});
    ExpectRows(ApplyList(f, 0), c.rows);
  }
  ForeignLocationFixture outside(kSh, true, 4, {cases[0].section});
  ExpectRows(ApplyList(outside, 0x1000), {});
}

// With -l no list is read in any dialect.
TEST(ForeignLocList, NoLocalsReadsNoList) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, LocationExpr().Reg(5).bytes()).End();
  ForeignSections sections;
  sections.loc = loc.bytes();
  sections.loclists = LocListsBuilder(true).StartEnd(1, 2, LocationExpr().Reg(5).bytes()).bytes();
  for (std::uint32_t version : {4u, 5u}) {
    ForeignLocationFixture f(kSh, true, version, sections);
    f.options.no_locals = kOn;
    ExpectRows(ApplyList(f, version == 5 ? 12 : 0), {});
  }
}

}  // namespace
}  // namespace quenmar::dwarf
