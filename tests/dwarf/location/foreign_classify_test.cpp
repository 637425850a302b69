// What the location blocks and frame bases of foreign units give a symbol:
// DW_OP_addrx like DW_OP_addr, GCC's DW_OP_call_frame_cfa frame base as the
// stack pointer at the call; vendor units unchanged.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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
using Kind = BlockLocation::Kind;

constexpr std::uint16_t kSh = elf::kMachineSh, kRx = elf::kMachineRx,
                        kH8_300 = elf::kMachineH8_300, kH8s = 48;

// The attribute's 256-byte value area: the block, then zeros.
struct ValueArea {
  std::array<std::uint8_t, 256> bytes{};
  ByteReader reader;
  explicit ValueArea(const std::vector<std::uint8_t>& block) {
    std::copy(block.begin(), block.end(), bytes.begin());
    reader = ByteReader(bytes);
  }
};

// A unit whose .debug_addr holds 0x8000 and 0x9000.
ForeignLocationFixture Unit(std::uint16_t machine, bool foreign, std::uint32_t version = 5) {
  ForeignSections sections;
  sections.addr = DebugAddrBuilder(true).Address(0x8000).Address(0x9000).bytes();
  return ForeignLocationFixture(machine, true, version, sections, 4, foreign);
}

TEST(ForeignClassify, IndexedAddressesLocateLikeDwOpAddr) {
  struct Case {
    const char* label;
    std::vector<std::uint8_t> block;
    bool foreign;
    Kind kind;
    std::uint32_t address;
  };
  const std::vector<Case> cases = {
      {"addrx", LocationExpr().Addrx(1).bytes(), true, Kind::kAddress, 0x9000},
      {"GNU_addr_index", LocationExpr().Addrx(0, 0xFB).bytes(), true, Kind::kAddress, 0x8000},
      {"addrx then stack_value: a value, no place", LocationExpr().Addrx(0).Op(0x9F).bytes(), true,
       Kind::kNon, 0},
      {"addrx past the table", LocationExpr().Addrx(2).bytes(), true, Kind::kNoEffect, 0},
      {"constx is no address", LocationExpr().Addrx(1, 0xA2).bytes(), true, Kind::kNoEffect, 0},
      {"addrx in a vendor unit", LocationExpr().Addrx(1).bytes(), false, Kind::kNoEffect, 0},
      {"addr in a foreign unit", LocationExpr().Addr(0x1234).bytes(), true, Kind::kAddress,
       0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ForeignLocationFixture f = Unit(kSh, c.foreign);
    const BlockLocation where =
        ClassifyLocationBlock(f.dwarf, f.unit, ValueArea(c.block).reader, {});
    EXPECT_EQ(where.kind, c.kind);
    EXPECT_EQ(where.address, c.address);
  }
}

TEST(ForeignClassify, LabelsTakeIndexedAddressesAndConstants) {
  struct Case {
    std::vector<std::uint8_t> block;
    bool foreign, found;
    std::uint32_t address;
  };
  const Case cases[] = {
      {LocationExpr().Addrx(1).bytes(), true, true, 0x9000},
      {LocationExpr().Addrx(0, 0xA2).bytes(), true, true, 0x8000},
      {LocationExpr().Addrx(1, 0xFC).bytes(), true, true, 0x9000},
      {LocationExpr().Addrx(7).bytes(), true, false, 0xAAAA},
      {LocationExpr().Addrx(1).bytes(), false, false, 0xAAAA},
      {LocationExpr().Const4u(0x4321).bytes(), true, true, 0x4321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.block[0]) + (c.foreign ? " foreign" : " vendor"));
    ForeignLocationFixture f = Unit(kRx, c.foreign);
    std::uint32_t address = 0xAAAA;
    EXPECT_EQ(LabelBlockAddress(f.dwarf, f.unit, ValueArea(c.block).reader, address), c.found);
    EXPECT_EQ(address, c.address);
  }
}

// GCC's frame base DW_OP_call_frame_cfa is the CFA, which only the
// function's call-frame information places: without a CFA rule for the
// function a DW_OP_fbreg local keeps the bare frame-base form, never a
// stack-pointer offset that ignores the frame. A vendor unit does not know
// the operation and keeps the bare form too.
TEST(ForeignClassify, CallFrameCfaFrameBaseWithoutCallFrameRulesIsTheUnknownFrame) {
  struct Case {
    std::uint16_t machine;
    bool foreign;
    std::uint32_t regcode;
    const char* regn;
  };
  const Case cases[] = {
      {kRx, true, 0x91, "@(.-12+FB)"},   {kSh, true, 0x91, "@(.-12+FB)"},
      {kH8_300, true, 0x91, "@(.-12+FB)"}, {kH8s, true, 0x91, "@(.-12+FB)"},
      {kSh, false, 0x91, "@(.-12+FB)"},  {kRx, false, 0x91, "@(.-12+FB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.machine) + (c.foreign ? " foreign" : " vendor"));
    ForeignLocationFixture f = Unit(c.machine, c.foreign, 4);
    const FrameBaseState frame_base =
        FrameBaseFromBlock(f.dwarf, f.unit, ValueArea(LocationExpr().Op(0x9C).bytes()).reader);
    const BlockLocation where = ClassifyLocationBlock(
        f.dwarf, f.unit, ValueArea(LocationExpr().Fbreg(-12).bytes()).reader, frame_base);
    EXPECT_EQ(where.kind, Kind::kFrame);
    EXPECT_EQ(where.regcode, c.regcode);
    EXPECT_EQ(where.regop1, -12);
    EXPECT_EQ(where.regop2, 0);
    EXPECT_EQ(std::string(where.regn.view()), c.regn);
  }
}

// Other frame bases of foreign units read as the vendor ones do.
TEST(ForeignClassify, RegisterFrameBasesAreUnchanged) {
  ForeignLocationFixture f = Unit(kSh, true, 4);
  const FrameBaseState frame_base =
      FrameBaseFromBlock(f.dwarf, f.unit, ValueArea(LocationExpr().Reg(14).bytes()).reader);
  EXPECT_EQ(frame_base.op, 0x5Eu);
  const BlockLocation where = ClassifyLocationBlock(
      f.dwarf, f.unit, ValueArea(LocationExpr().Fbreg(-4).bytes()).reader, frame_base);
  EXPECT_EQ(where.regcode, 0x7Eu);
  EXPECT_EQ(std::string(where.regn.view()), "@(.-4+R14)");
}

}  // namespace
}  // namespace quenmar::dwarf
