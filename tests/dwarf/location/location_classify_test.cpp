#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dwarf/location/location.h"
#include "dwarf/location/location_fixture.h"
#include "elf/elf_file.h"
#include "support/dwarf_loc_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::LocationFixture;
using quenmar::testing::LocationExpr;
using quenmar::testing::LocListBuilder;
using Kind = BlockLocation::Kind;

// The attribute's 256-byte value area: the block, then zeros.
struct ValueArea {
  // The zeros are part of the input: the functions under test get a reader but no block length, so
  // an empty block reads as code 0 and a short one is followed by zero bytes. A block may hold at
  // most 256 bytes, as the copy has no bound of its own.
  std::array<std::uint8_t, 256> bytes{};
  ByteReader reader;
  ValueArea(const std::vector<std::uint8_t>& block, bool big_endian) {
    std::copy(block.begin(), block.end(), bytes.begin());
    reader = ByteReader(bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
  }
};

// The expected outcome for one block on one machine. A kind of kRegister does not imply
// registers_set: a DW_OP_regx form that is not recognised keeps the kind but leaves the codes zero
// and the name empty.
struct BlockCase {
  const char* label;
  std::uint32_t machine;
  std::vector<std::uint8_t> block;
  // Operation code and two operands of the enclosing frame base. It affects DW_OP_fbreg blocks
  // alone; left empty, the code stays 0x91 and the name uses FB.
  FrameBaseState frame_base;
  Kind kind;
  bool registers_set;
  std::uint32_t regcode;
  std::int32_t regop1, regop2;
  const char* regn;
};

constexpr std::uint32_t kSh = elf::kMachineSh, kRx = elf::kMachineRx, kH8s = 48;

// The register number is part of the code: reg5 is 0x50 + 5 = 0x55 and breg14 is 0x70 + 14 = 0x7E.
// A DW_OP_regx followed by a zero byte keeps 0x90 and is named with 32 added, so 5 gives R37.
// Followed by DW_OP_piece it becomes a plain register code: 7 gives 0x57 on RX and H8S, while 3
// with piece 2 gives 0x57 on SH. For DW_OP_fbreg, a frame base below 0x70 has 0x20 added, turning
// reg14 (0x5E) into breg14 (0x7E); this also applies to 0x03, whose result 0x23 has no name. From
// 0x70 up the code is kept, and the frame base's own operands are dropped.
std::vector<BlockCase> BlockCases() {
  return {
      {"empty block", kSh, {}, {}, Kind::kNon, false, 0, 0, 0, ""},
      {"reg5", kSh, LocationExpr().Reg(5).bytes(), {}, Kind::kRegister, true, 0x55, 0, 0, "R5"},
      {"reg5 H8S", kH8s, LocationExpr().Reg(5).bytes(), {}, Kind::kRegister, true, 0x55, 0, 0,
       "ER5"},
      {"breg14", kSh, LocationExpr().Breg(14, -4).bytes(), {}, Kind::kRegister, true, 0x7E, -4, 0,
       "@(.-4+R14)"},
      {"bregx RX", kRx, LocationExpr().Bregx(3, 4).bytes(), {}, Kind::kRegister, true, 0x92, 3, 4,
       "@(R4+R3)"},
      {"bregx H8S has no name", kH8s, LocationExpr().Bregx(3, 4).bytes(), {}, Kind::kRegister,
       true, 0x92, 3, 4, ""},
      {"regx alone", kSh, LocationExpr().Regx(5).bytes(), {}, Kind::kRegister, true, 0x90, 5, 0,
       "R37"},
      {"regx 7 piece 4 RX", kRx, LocationExpr().Regx(7).Piece(4).bytes(), {}, Kind::kRegister,
       true, 0x57, 0, 0, "R7"},
      {"regx 7 piece 4 H8S", kH8s, LocationExpr().Regx(7).Piece(4).bytes(), {}, Kind::kRegister,
       true, 0x57, 0, 0, "ER7"},
      {"regx 3 piece 2 SH", kSh, LocationExpr().Regx(3).Piece(2).bytes(), {}, Kind::kRegister,
       true, 0x57, 0, 0, "R7"},
      {"regx then another operation", kSh, LocationExpr().Regx(5).Op(0x06).bytes(), {},
       Kind::kRegister, false, 0, 0, 0, ""},
      // The third byte is the second byte of a two-byte register number.
      {"regx 128 (two-byte number)", kSh, LocationExpr().Regx(128).bytes(), {}, Kind::kRegister,
       false, 0, 0, 0, ""},
      {"fbreg without frame base", kSh, LocationExpr().Fbreg(-4).bytes(), {}, Kind::kFrame, true,
       0x91, -4, 0, "@(.-4+FB)"},
      {"fbreg, frame base reg14", kSh, LocationExpr().Fbreg(-4).bytes(), {0x5E, 0, 0},
       Kind::kFrame, true, 0x7E, -4, 0, "@(.-4+R14)"},
      {"fbreg, frame base reg0 H8S", kH8s, LocationExpr().Fbreg(6).bytes(), {0x50, 0, 0},
       Kind::kFrame, true, 0x70, 6, 0, "@(.6+ER0)"},
      {"fbreg, frame base reg31", kSh, LocationExpr().Fbreg(-4).bytes(), {0x6F, 0, 0},
       Kind::kFrame, true, 0x8F, -4, 0, "@(.-4+R31)"},
      {"fbreg, frame base breg0 taken as it is", kSh, LocationExpr().Fbreg(-4).bytes(),
       {0x70, 0, 0}, Kind::kFrame, true, 0x70, -4, 0, "@(.-4+R0)"},
      {"fbreg, frame base below 0x70 but no register", kSh, LocationExpr().Fbreg(-4).bytes(),
       {0x03, 0, 0}, Kind::kFrame, true, 0x23, -4, 0, ""},
      {"fbreg, frame base breg15: its offset unused", kSh, LocationExpr().Fbreg(8).bytes(),
       {0x7F, 4, 0}, Kind::kFrame, true, 0x7F, 8, 0, "@(.8+R15)"},
      {"fbreg, frame base bregx RX", kRx, LocationExpr().Fbreg(8).bytes(), {0x92, 3, 4},
       Kind::kFrame, true, 0x92, 8, 0, "@(R0+R8)"},
      {"lit0: no effect", kSh, LocationExpr().Op(0x30).bytes(), {}, Kind::kNoEffect, false, 0, 0,
       0, ""},
      {"const4u: no effect", kSh, LocationExpr().Const4u(0x1000).bytes(), {}, Kind::kNoEffect,
       false, 0, 0, 0, ""},
      {"unknown code: no effect", kSh, LocationExpr().Op(0x9C).bytes(), {}, Kind::kNoEffect, false,
       0, 0, 0, ""},
  };
}

TEST(ClassifyLocationBlock, FirstOperationDecides) {
  for (const BlockCase& c : BlockCases()) {
    SCOPED_TRACE(c.label);
    LocationFixture f(c.machine);
    const ValueArea area(c.block, true);
    const BlockLocation got = ClassifyLocationBlock(f.dwarf, f.unit, area.reader, c.frame_base);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.registers_set, c.registers_set);
    EXPECT_EQ(got.regcode, c.regcode);
    EXPECT_EQ(got.regop1, c.regop1);
    EXPECT_EQ(got.regop2, c.regop2);
    EXPECT_EQ(got.regn.view(), c.regn);
    EXPECT_EQ(got.address, 0u);
  }
}

TEST(ClassifyLocationBlock, AddressesInBothByteOrdersAndSizes) {
  struct Case {
    bool big_endian;
    unsigned address_size;
    std::uint32_t address;
  };
  for (const Case& c : {Case{true, 4, 0xFFFF1234}, Case{false, 4, 0xFFFF1234},
                        Case{true, 2, 0x1234}, Case{false, 2, 0x1234}}) {
    LocationFixture f(kSh, c.big_endian, 2, c.address_size);
    const ValueArea area(LocationExpr(c.big_endian).Addr(c.address, c.address_size).bytes(),
                         c.big_endian);
    const BlockLocation got = ClassifyLocationBlock(f.dwarf, f.unit, area.reader, {});
    EXPECT_EQ(got.kind, Kind::kAddress);
    EXPECT_EQ(got.address, c.address);
    EXPECT_FALSE(got.registers_set);
    EXPECT_TRUE(got.regn.empty());
  }
}

TEST(FrameBaseFromBlock, FirstOperationOfTheBlock) {
  struct Case {
    std::vector<std::uint8_t> block;
    FrameBaseState expected;
  };
  const Case cases[] = {
      {LocationExpr().Reg(14).bytes(), {0x5E, 0, 0}},
      {LocationExpr().Breg(15, 4).Op(0x06).bytes(), {0x7F, 4, 0}},
      {LocationExpr().Bregx(3, -2).bytes(), {0x92, 3, -2}},
      {LocationExpr().Op(0x9C).bytes(), {0, 0, 0}},
      {{}, {0, 0, 0}},
  };
  LocationFixture f(kSh);
  for (const Case& c : cases) {
    const ValueArea area(c.block, true);
    const FrameBaseState got = FrameBaseFromBlock(f.dwarf, f.unit, area.reader);
    EXPECT_EQ(got.op, c.expected.op);
    EXPECT_EQ(got.operand1, c.expected.operand1);
    EXPECT_EQ(got.operand2, c.expected.operand2);
  }
}

TEST(LabelBlockAddress, AddressOrFourByteConstant) {
  struct Case {
    bool big_endian;
    std::vector<std::uint8_t> block;
    bool found;
    std::uint32_t address;
  };
  const Case cases[] = {
      {true, LocationExpr(true).Addr(0x2000).bytes(), true, 0x2000},
      {false, LocationExpr(false).Addr(0x2000).bytes(), true, 0x2000},
      {true, LocationExpr(true).Const4u(0x3000).bytes(), true, 0x3000},
      {false, LocationExpr(false).Const4u(0x3000).bytes(), true, 0x3000},
      {true, {0x0D, 0xFF, 0xFF, 0xFF, 0xF0}, true, 0xFFFFFFF0},
      {true, LocationExpr().Reg(5).bytes(), false, 0xAAAA},
      {true, {0x0A, 0x12, 0x34}, false, 0xAAAA},  // DW_OP_const2u is not taken
      {true, {}, false, 0xAAAA},
  };
  for (const Case& c : cases) {
    LocationFixture f(kSh, c.big_endian);
    const ValueArea area(c.block, c.big_endian);
    std::uint32_t address = 0xAAAA;
    EXPECT_EQ(LabelBlockAddress(f.dwarf, f.unit, area.reader, address), c.found);
    EXPECT_EQ(address, c.address);
  }
}

// A .debug_loc with three lists: a register list at 0, a frame list, and a
// 64-bit integer held in two register pieces.
struct ListSection {
  // Big-endian, with four-byte addresses and two-byte expression lengths. The first entry thus
  // takes 4 + 4 + 2 + 1 = 11 bytes, which puts the second at 0x000B. The tests that use this
  // section ask for DWARF version 3, as the length field has to match the version.
  LocListBuilder loc{true, 4, 2};
  std::size_t frame_list = 0, pair_list = 0, empty_list = 0;
  ListSection() {
    loc.Entry(0x10, 0x20, LocationExpr().Reg(4).bytes())
        .Entry(0x20, 0x30, LocationExpr().Breg(15, 8).bytes())
        .End();
    // The size before a list is appended is the section offset at which that list starts, so it
    // has to be taken ahead of the Entry calls.
    frame_list = loc.size();
    loc.Entry(0x10, 0x40, LocationExpr().Fbreg(-4).bytes()).End();
    pair_list = loc.size();
    loc.Entry(0x10, 0x40, LocationExpr().Reg(2).Piece(2).Reg(3).Piece(2).bytes()).End();
    empty_list = loc.size();
    loc.End();
  }
};

TEST(ApplyLocationList, RowZeroGivesTheRegisterFields) {
  const ListSection s;
  LocationFixture f(kSh, true, 3);
  f.SetLocSection(s.loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  SymbolRecord record;
  record.ident = kIdentLocalRegister;
  ApplyLocationList(f.dwarf, f.unit, &f.trace, 0, 0x1000, record);
  EXPECT_EQ(record.ident, kIdentLocalRegister);
  EXPECT_EQ(record.regcode, 0x54u);
  EXPECT_EQ(record.regn.view(), "R4");
  EXPECT_EQ(record.floc[1].regcode, 0x7Fu);
  EXPECT_EQ(record.floc[1].regop1, 8);
  EXPECT_EQ(record.floc[1].begin, 0x1020u);
  EXPECT_EQ(f.trace.contents(),
            "/[0x0000] beginning[0x00001010] ending[0x00001020] DW_OP_regn(0x54)        R4\r\n"
            "/[0x000B] beginning[0x00001020] ending[0x00001030] DW_OP_bregn(0x7F)[8]   "
            "@(.8+R15)\r\n");
}

TEST(ApplyLocationList, FrameBaseInAListIsNotResolved) {
  const ListSection s;
  LocationFixture f(kSh, true, 3);
  f.SetLocSection(s.loc.bytes());
  f.RecordLocSection();
  SymbolRecord record;
  record.ident = kIdentProgram;  // a subprogram's own frame-base list
  ApplyLocationList(f.dwarf, f.unit, nullptr, static_cast<std::uint32_t>(s.frame_list), 0, record);
  EXPECT_EQ(record.ident, kIdentProgram);
  EXPECT_EQ(record.regcode, 0x91u);
  EXPECT_EQ(record.regop1, -4);
  EXPECT_EQ(record.regn.view(), "@(.-4+FB)");
}

TEST(ApplyLocationList, SixtyFourBitLocalInTwoRegisters) {
  const ListSection s;
  for (const auto& [machine, name] :
       {std::pair<std::uint32_t, const char*>{kH8s, "ER2<ER3"}, {kSh, "R2<R3"}}) {
    SCOPED_TRACE(name);
    LocationFixture f(machine, true, 3);
    f.SetLocSection(s.loc.bytes());
    f.RecordLocSection();
    SymbolRecord record;
    record.ident = kIdentLocalRegister;
    ApplyLocationList(f.dwarf, f.unit, nullptr, static_cast<std::uint32_t>(s.pair_list), 0, record);
    ASSERT_TRUE(PairRegisterPieces(record));
    EXPECT_EQ(record.floc[0].regcode, 0x5253u);
    EXPECT_EQ(record.floc[1].regcode, 0x93u);
    EXPECT_EQ(record.floc[2].regcode, 0x5253u);
    EXPECT_EQ(record.regcode, 0x5253u);
    FormatRegisterName(TargetFor(machine), record.regn, record.regcode, record.regop1,
                       record.regop2);
    EXPECT_EQ(record.regn.view(), name);
  }
}

TEST(ApplyLocationList, NoRowsGiveAZeroTableAndNoName) {
  const ListSection s;
  struct Case {
    const char* label;
    bool recorded;
    std::uint32_t offset;
  };
  const Case cases[] = {
      {"end entry first", true, static_cast<std::uint32_t>(s.empty_list)},
      {"offset at the section end", true, static_cast<std::uint32_t>(s.loc.size())},
      {"offset far outside", true, 0xFFFFFFF0u},
      {"no .debug_loc recorded", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LocationFixture f(kSh, true, 3);
    f.SetLocSection(s.loc.bytes());
    if (c.recorded) f.RecordLocSection();
    SymbolRecord record;
    record.ident = kIdentLocalRegister;
    record.regcode = 0x55;
    for (FlocRow& row : record.floc) row = {1, 2, 3, 0x55, 4, 5};  // stale rows are cleared
    ApplyLocationList(f.dwarf, f.unit, nullptr, c.offset, 0x1000, record);
    for (const FlocRow& row : record.floc) {
      EXPECT_EQ(row.begin | row.end | row.regcode | row.position, 0u);
      EXPECT_EQ(row.regop1 | row.regop2, 0);
    }
    EXPECT_EQ(record.regcode, 0u);
    EXPECT_TRUE(record.regn.empty());
  }
}

}  // namespace
}  // namespace quenmar::dwarf
