// Where a foreign unit's expression puts a variable, read from all of its
// operations: computed values have no place (no rows in a list, NON for a
// single expression), a list's register fields come from its first placed
// entry, two register pieces form a register pair, and DW_OP_fbreg under
// DW_OP_call_frame_cfa follows the function's CFA rules. Vendor units keep
// the first-operation rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwarf/frame/cfa_rules.h"
#include "dwarf/location/foreign_location_fixture.h"
#include "dwarf/location/location.h"
#include "elf/elf_file.h"
#include "support/dwarf_loc_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::ForeignLocationFixture;
using testing::ForeignSections;
using quenmar::testing::LocationExpr;
using quenmar::testing::LocListBuilder;
using quenmar::testing::LocListsBuilder;
using Kind = BlockLocation::Kind;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kSh = elf::kMachineSh, kRx = elf::kMachineRx, kH8s = 48;
constexpr std::uint32_t kUnitBase = 0x1000;

struct Computed {
  const char* label;
  Bytes expression;
};

// Every operation that makes a value rather than a place, at the end, in
// the middle or alone, as GCC and LLVM write them.
std::vector<Computed> ComputedValues() {
  const auto e = [] { return LocationExpr(); };
  return {
      {"breg, stack_value", e().Breg(1, -12).Op(0x9F).bytes()},
      {"breg, deref, stack_value", e().Breg(15, 8).Op(0x06).Op(0x9F).bytes()},
      {"fbreg, stack_value", e().Fbreg(-48).Op(0x9F).bytes()},
      {"addr, stack_value", e().Addr(0x800B0).Op(0x9F).bytes()},
      {"lit, stack_value", e().Op(0x35).Op(0x9F).bytes()},
      {"reg, stack_value", e().Reg(4).Op(0x9F).bytes()},
      {"implicit_value", e().Op(0x9E).Uleb(4).Bytes({1, 2, 3, 4}).bytes()},
      {"entry_value, stack_value", e().Op(0xA3).Uleb(1).Reg(5).Op(0x9F).bytes()},
      {"GNU_entry_value, stack_value", e().Op(0xF3).Uleb(1).Reg(5).Op(0x9F).bytes()},
      {"GNU_entry_value alone", e().Op(0xF3).Uleb(1).Reg(5).bytes()},
      {"breg, GNU_entry_value, plus, stack_value",
       e().Breg(4, -20).Op(0xF3).Uleb(1).Reg(4).Op(0x22).Op(0x9F).bytes()},
      {"implicit_pointer", e().Op(0xA0).Bytes({0, 0, 0x01, 0x20}).Sleb(0).bytes()},
      {"GNU_implicit_pointer", e().Op(0xF2).Bytes({0, 0, 0x01, 0x20}).Sleb(4).bytes()},
      {"GNU_parameter_ref", e().Op(0xFA).Bytes({0, 0, 0x01, 0x20}).bytes()},
      {"GNU_parameter_ref, stack_value", e().Op(0xFA).Bytes({0, 0, 0x01, 0x20}).Op(0x9F).bytes()},
  };
}

ForeignLocationFixture Unit(std::uint16_t machine, bool foreign, std::uint32_t version,
                            const ForeignSections& sections = {}) {
  return ForeignLocationFixture(machine, true, version, sections, 4, foreign);
}

BlockLocation Classify(ForeignLocationFixture& f, const Bytes& block,
                       const FrameBaseState& frame_base = {}, const CfaRules& rules = {}) {
  return ClassifyLocationBlock(f.dwarf, f.unit, ByteReader(block), frame_base, rules);
}

TEST(ForeignPlaces, ComputedValueExpressionsLeaveTheSymbolWithoutAPlace) {
  for (const Computed& c : ComputedValues()) {
    SCOPED_TRACE(c.label);
    ForeignLocationFixture f = Unit(kSh, true, 4);
    const BlockLocation where = Classify(f, c.expression);
    EXPECT_EQ(where.kind, Kind::kNon);
    EXPECT_FALSE(where.registers_set);
    EXPECT_TRUE(where.regn.empty());
  }
}

// A vendor unit classifies the same bytes by their first operation.
TEST(ForeignPlaces, VendorUnitsKeepTheFirstOperation) {
  ForeignLocationFixture f = Unit(kSh, false, 2);
  const BlockLocation breg = Classify(f, LocationExpr().Breg(1, -12).Op(0x9F).bytes());
  EXPECT_EQ(breg.kind, Kind::kRegister);
  EXPECT_EQ(breg.regcode, 0x71u);
  EXPECT_EQ(std::string(breg.regn.view()), "@(.-12+R1)");
  const BlockLocation pair = Classify(f, LocationExpr().Reg(5).Piece(4).Reg(6).Piece(4).bytes());
  EXPECT_EQ(pair.regcode, 0x55u);
  EXPECT_EQ(std::string(pair.regn.view()), "R5");
}

// Two register pieces are the register pair the list rows form; other
// pieces have no single place.
TEST(ForeignPlaces, RegisterPiecesInASingleExpression) {
  struct Case {
    const char* label;
    std::uint16_t machine;
    Bytes expression;
    Kind kind;
    std::uint32_t regcode;
    const char* regn;
  };
  const auto e = [] { return LocationExpr(); };
  const std::vector<Case> cases = {
      {"SH pair", kSh, e().Reg(5).Piece(4).Reg(6).Piece(4).bytes(), Kind::kRegister, 0x5556,
       "R5<R6"},
      {"RX pair", kRx, e().Reg(1).Piece(4).Reg(2).Piece(4).bytes(), Kind::kRegister, 0x5152,
       "R1<R2"},
      {"H8S pair of halves", kH8s, e().Reg(2).Piece(2).Reg(3).Piece(2).bytes(), Kind::kRegister,
       0x5253, "ER2<ER3"},
      {"one piece", kSh, e().Reg(4).Piece(4).bytes(), Kind::kNon, 0, ""},
      {"register and memory", kSh, e().Reg(4).Piece(4).Breg(15, 8).Piece(4).bytes(), Kind::kNon,
       0, ""},
      {"three registers", kSh, e().Reg(4).Piece(2).Reg(5).Piece(2).Reg(6).Piece(2).bytes(),
       Kind::kNon, 0, ""},
      {"a piece optimised away", kSh, e().Piece(4).Reg(5).Piece(4).bytes(), Kind::kNon, 0, ""},
      {"bit pieces", kSh, e().Reg(4).Op(0x9D).Uleb(16).Uleb(0).bytes(), Kind::kNon, 0, ""},
      {"regx pieces", kSh, e().Regx(40).Piece(4).Regx(41).Piece(4).bytes(), Kind::kNon, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ForeignLocationFixture f = Unit(c.machine, true, 4);
    const BlockLocation where = Classify(f, c.expression);
    EXPECT_EQ(where.kind, c.kind);
    EXPECT_EQ(where.regcode, c.regcode);
    EXPECT_EQ(where.regop1, 0);
    EXPECT_EQ(std::string(where.regn.view()), c.regn);
  }
}

struct Row {
  std::uint32_t position, begin, end, regcode;
  std::int32_t regop1, regop2;
};

void ExpectRows(const FlocTable& table, const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < kFlocRows; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const Row want = i < rows.size() ? rows[i] : Row{};
    EXPECT_EQ(table[i].position, want.position);
    EXPECT_EQ(table[i].begin, want.begin);
    EXPECT_EQ(table[i].end, want.end);
    EXPECT_EQ(table[i].regcode, want.regcode);
    EXPECT_EQ(table[i].regop1, want.regop1);
    EXPECT_EQ(table[i].regop2, want.regop2);
  }
}

SymbolRecord ApplyList(ForeignLocationFixture& f, std::uint32_t offset,
                       const CfaRules& rules = {}) {
  EXPECT_TRUE(f.ok);
  SymbolRecord record;
  ApplyLocationList(f.dwarf, f.unit, &f.trace, offset, kUnitBase, record, rules);
  return record;
}

// A list whose first entry holds a computed value, then an empty entry,
// then places: only the placed entries give rows, and the register fields
// come from the first of them. In .debug_loc (DWARF 4, a base selection
// ahead of the places) and in .debug_loclists (DWARF 5).
TEST(ForeignPlaces, ListEntriesWithoutAPlaceGiveNoRows) {
  for (const Computed& c : ComputedValues()) {
    for (const std::uint32_t version : {4u, 5u}) {
      SCOPED_TRACE(std::string(c.label) + " v" + std::to_string(version));
      ForeignSections sections;
      if (version == 4) {
        LocListBuilder loc(true, 4, 2);
        loc.Entry(0x0, 0x10, c.expression)
            .Entry(0x10, 0x14, {})
            .BaseAddress(0x2000)
            .Entry(0x0, 0x8, LocationExpr().Reg(9).bytes())
            .Entry(0x8, 0x10, c.expression)
            .Entry(0x10, 0x20, LocationExpr().Breg(14, 8).bytes())
            .End();
        sections.loc = loc.bytes();
      } else {
        LocListsBuilder lists(true);
        lists.OffsetPair(0x0, 0x10, c.expression)
            .OffsetPair(0x10, 0x14, {})
            .BaseAddress(0x2000)
            .OffsetPair(0x0, 0x8, LocationExpr().Reg(9).bytes())
            .OffsetPair(0x8, 0x10, c.expression)
            .OffsetPair(0x10, 0x20, LocationExpr().Breg(14, 8).bytes())
            .EndOfList();
        sections.loclists = lists.bytes();
      }
      ForeignLocationFixture f = Unit(kSh, true, version, sections);
      const SymbolRecord record = ApplyList(f, version == 4 ? 0 : 12);
      ExpectRows(record.floc, {{0, 0x2000, 0x2008, 0x59, 0, 0}, {0, 0x2010, 0x2020, 0x7E, 8, 0}});
      EXPECT_EQ(record.regcode, 0x59u);
      EXPECT_EQ(std::string(record.regn.view()), "R9");
    }
  }
}

// The trace still shows every operation of an entry without rows.
TEST(ForeignPlaces, EntriesWithoutRowsAreStillTraced) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x0, 0x10, LocationExpr().Breg(1, -12).Op(0x9F).bytes()).End();
  ForeignSections sections;
  sections.loc = loc.bytes();
  ForeignLocationFixture f(kSh, true, 4, sections, 4, true, true);
  const SymbolRecord record = ApplyList(f, 0);
  ExpectRows(record.floc, {});
  EXPECT_EQ(f.trace.contents(),
            "/[0x0000] beginning[0x00001000] ending[0x00001010] DW_OP_bregn(0x71)[-12]   "
            "@(.-12+R1)\r\n"
            "/[------] beginning[----------] ending[----------] DW_OP_stack_value(0x9F)\r\n");
}

// A vendor list keeps a row for every operation.
TEST(ForeignPlaces, VendorListsKeepEveryOperation) {
  LocListBuilder loc(true, 4, 1);
  loc.Entry(0x0, 0x10, LocationExpr().Breg(1, -12).Op(0x9F).bytes()).End();
  ForeignSections sections;
  sections.loc = loc.bytes();
  ForeignLocationFixture f = Unit(kSh, false, 2, sections);
  const SymbolRecord record = ApplyList(f, 0);
  ExpectRows(record.floc, {{0, 0x1000, 0x1010, 0x71, -12, 0}, {1, 0x1000, 0x1010, 0, 0, 0}});
}

// The CFA rules of a function whose prologue grows the frame and moves it
// to the frame pointer R14.
CfaRules GrowingFrame() {
  return {{0x1000, 0x1002, 15, 0},
          {0x1002, 0x1006, 15, 8},
          {0x1006, 0x1040, 14, 8},
          {0x1040, 0x1044, 15, 0}};
}

FrameBaseState CallFrameBase(ForeignLocationFixture& f) {
  return FrameBaseFromBlock(f.dwarf, f.unit, ByteReader(LocationExpr().Op(0x9C).bytes()));
}

TEST(ForeignPlaces, FrameLocalsFollowTheCfaRules) {
  struct Case {
    const char* label;
    std::uint16_t machine;
    CfaRules rules;
    std::uint32_t regcode;
    std::int32_t regop1, regop2;
    const char* regn;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"one rule: the frame grown by 24", kSh, {{0x1000, 0x1040, 15, 24}}, 0x7F, 4, 0,
       "@(.4+R15)", {}},
      {"a frame that grows and moves to R14", kSh, GrowingFrame(), 0x7E, -12, 0, "@(.-12+R14)",
       {{0, 0x1000, 0x1002, 0x7F, -20, 0},
        {0, 0x1002, 0x1006, 0x7F, -12, 0},
        {0, 0x1006, 0x1040, 0x7E, -12, 0},
        {0, 0x1040, 0x1044, 0x7F, -20, 0}}},
      {"RX stack pointer R0", kRx, {{0x1000, 0x1040, 0, 4}}, 0x70, -16, 0, "@(.-16+R0)", {}},
      {"H8S ER7", kH8s, {{0x1000, 0x1040, 7, 8}}, 0x77, -12, 0, "@(.-12+ER7)", {}},
      {"a CFA register above 31", kSh, {{0x1000, 0x1040, 40, 24}}, 0x92, 40, 4, "@(.4+R40)", {}},
      {"no FDE for the function", kSh, {}, 0x91, -20, 0, "@(.-20+FB)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ForeignLocationFixture f = Unit(c.machine, true, 4);
    const BlockLocation where =
        Classify(f, LocationExpr().Fbreg(-20).bytes(), CallFrameBase(f), c.rules);
    EXPECT_EQ(where.kind, Kind::kFrame);
    EXPECT_EQ(where.regcode, c.regcode);
    EXPECT_EQ(where.regop1, c.regop1);
    EXPECT_EQ(where.regop2, c.regop2);
    EXPECT_EQ(std::string(where.regn.view()), c.regn);
    ExpectRows(where.rows, c.rows);
  }
}

// More rules than rows: the first 48 are kept. A vendor unit does not know
// DW_OP_call_frame_cfa and keeps the bare frame-base form.
TEST(ForeignPlaces, FrameRowsStopAt48AndVendorUnitsKeepTheFrameBase) {
  CfaRules many;
  for (std::uint32_t i = 0; i < 50; ++i) {
    many.push_back({0x1000 + 2 * i, 0x1002 + 2 * i, 15, static_cast<std::int32_t>(4 * i)});
  }
  ForeignLocationFixture f = Unit(kSh, true, 4);
  const BlockLocation where = Classify(f, LocationExpr().Fbreg(-8).bytes(), CallFrameBase(f), many);
  EXPECT_EQ(where.rows[47].begin, 0x1000u + 2 * 47);
  EXPECT_EQ(where.rows[47].regop1, 4 * 47 - 8);
  EXPECT_EQ(where.regop1, -8);  // the first of equally long rules

  ForeignLocationFixture vendor = Unit(kSh, false, 3);
  const BlockLocation kept = Classify(vendor, LocationExpr().Fbreg(-8).bytes(),
                                      CallFrameBase(vendor), GrowingFrame());
  EXPECT_EQ(kept.regcode, 0x91u);
  EXPECT_EQ(std::string(kept.regn.view()), "@(.-8+FB)");
  ExpectRows(kept.rows, {});
}

// A list entry at DW_OP_fbreg gives one row per CFA rule over its range;
// outside every rule it keeps the bare frame-base form.
TEST(ForeignPlaces, FrameListEntriesSplitByTheCfaRules) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x0, 0x10, LocationExpr().Fbreg(-8).bytes())
      .Entry(0x10, 0x20, LocationExpr().Reg(4).bytes())
      .Entry(0x100, 0x110, LocationExpr().Fbreg(-4).bytes())
      .End();
  ForeignSections sections;
  sections.loc = loc.bytes();
  ForeignLocationFixture f = Unit(kSh, true, 4, sections);
  const SymbolRecord record = ApplyList(f, 0, GrowingFrame());
  ExpectRows(record.floc, {{0, 0x1000, 0x1002, 0x7F, -8, 0},
                           {0, 0x1002, 0x1006, 0x7F, 0, 0},
                           {0, 0x1006, 0x1010, 0x7E, 0, 0},
                           {0, 0x1010, 0x1020, 0x54, 0, 0},
                           {0, 0x1100, 0x1110, 0x91, -4, 0}});
  EXPECT_EQ(record.regcode, 0x7Fu);
  EXPECT_EQ(record.regop1, -8);
}

}  // namespace
}  // namespace quenmar::dwarf
