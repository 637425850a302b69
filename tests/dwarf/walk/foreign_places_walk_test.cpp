// Where the walk puts the locals of GCC and LLVM units: location lists
// count from the unit's DW_AT_low_pc (0 in a unit of DW_AT_ranges) and from
// their base selections, never from the unit's lowest range; DW_OP_fbreg
// locals under DW_OP_call_frame_cfa follow the CFA rules of the function's
// FDE in .debug_frame or .eh_frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/passes.h"
#include "support/dwarf_frame_builder.h"
#include "support/dwarf_loc_builder.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

enum PlaceAbbrev : std::uint32_t {
  kPRangesUnit = 1,  // compile_unit (children): producer, name string, low_pc, ranges off
  kPUnit,            // compile_unit (children): producer, name string, low_pc, high_pc len
  kPBase,            // base_type: name string, byte_size data1, encoding data1
  kPFunction,        // subprogram (children): external flag, name, low_pc, high_pc len, frame_base exprloc
  kPRangesFunction,  // subprogram (children): external flag, name, ranges off
  kPListParameter,   // formal_parameter: name string, type ref4, location off
  kPLocal,           // variable: name string, type ref4, location exprloc
  kPBlock,           // lexical_block (children): low_pc, high_pc len
};

const AbbrevTable& AddPlaceAbbrevs(DwarfBuilder& builder) {
  AbbrevTable& t = builder.AddAbbrevTable();
  t.Add(kPRangesUnit, kTagCompileUnit, true,
        {{kAtProducer, kFormString}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtRanges, kFormSecOffset}});
  t.Add(kPUnit, kTagCompileUnit, true,
        {{kAtProducer, kFormString}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormData4}});
  t.Add(kPBase, kTagBaseType, false,
        {{kAtName, kFormString}, {kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}});
  t.Add(kPFunction, kTagSubprogram, true,
        {{kAtExternal, kFormFlagPresent}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormData4}, {kAtFrameBase, kFormExprloc}});
  t.Add(kPRangesFunction, kTagSubprogram, true,
        {{kAtExternal, kFormFlagPresent}, {kAtName, kFormString}, {kAtRanges, kFormSecOffset}});
  t.Add(kPListParameter, kTagFormalParameter, false,
        {{kAtName, kFormString}, {kAtType, kFormRef4}, {kAtLocation, kFormSecOffset}});
  t.Add(kPLocal, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRef4}, {kAtLocation, kFormExprloc}});
  t.Add(kPBlock, kTagLexicalBlock, true, {{kAtLowPc, kFormAddr}, {kAtHighPc, kFormData4}});
  return t;
}

const SymbolRecord* Named(const WalkHarness& h, std::string_view name) {
  for (const EmittedSymbol& s : h.emitted) {
    if (s.records[0].name.view() == name) return &s.records[0];
  }
  return nullptr;
}

struct Row {
  std::uint32_t begin, end, regcode;
  std::int32_t regop1;
};

void ExpectRows(const SymbolRecord& record, const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < kFlocRows; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const Row want = i < rows.size() ? rows[i] : Row{};
    EXPECT_EQ(record.floc[i].begin, want.begin);
    EXPECT_EQ(record.floc[i].end, want.end);
    EXPECT_EQ(record.floc[i].regcode, want.regcode);
    EXPECT_EQ(record.floc[i].regop1, want.regop1);
  }
}

// A unit whose code lies in two pieces: DW_AT_low_pc 0, DW_AT_ranges
// [0x400300, 0x400400) and [0x400500, 0x400600). The parameter's list holds
// [0x400314, 0x400327) in R4, then, after a base selection of 0x400500,
// [0x10, 0x20) in R5; the function's own ranges count from base 0 too.
TEST(ForeignPlacesWalk, ListsOfARangesUnitCountFromItsLowPc) {
  for (const std::uint16_t version : {4, 5}) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE(std::to_string(version) + (big_endian ? " BE" : " LE"));
      DwarfBuilder dw(big_endian);
      const AbbrevTable& t = AddPlaceAbbrevs(dw);
      DwarfUnit& unit = dw.AddUnit(t, version);
      const std::uint32_t unit_ranges = version == 4 ? 0 : 12;
      const std::uint32_t function_ranges = version == 4 ? 24 : 12 + 19;
      unit.Entry(kPRangesUnit, {Str("GNU C17 12.2.0"), Str("u.c"), Num(0), Num(unit_ranges)});
      unit.Entry(kPBase, {Str("int"), Num(4), Num(5)}, "int");
      unit.Entry(kPRangesFunction, {Num(0), Str("split"), Num(function_ranges)});
      unit.Entry(kPListParameter, {Str("p"), Ref("int"), Num(version == 4 ? 0 : 12)});
      unit.Null();
      unit.Null();
      ByteWriter ranges(big_endian);
      if (version == 4) {
        ranges.U32(0x400300).U32(0x400400).U32(0x400500).U32(0x400600).U32(0).U32(0);
        ranges.U32(0x400310).U32(0x400330).U32(0x400510).U32(0x400530).U32(0).U32(0);
        dw.SetSection(".debug_ranges", ranges.bytes());
        LocListBuilder loc(big_endian, 4, 2);
        loc.Entry(0x400314, 0x400327, LocationExpr(big_endian).Reg(4).bytes())
            .BaseAddress(0x400500)
            .Entry(0x10, 0x20, LocationExpr(big_endian).Reg(5).bytes())
            .End();
        dw.SetLoc(loc.bytes());
      } else {
        // DW_RLE_offset_pair entries from the unit's base 0.
        ranges.U32(0).U16(5).U8(4).U8(0).U32(0);
        ranges.U8(4).ULEB(0x400300).ULEB(0x400400).U8(4).ULEB(0x400500).ULEB(0x400600).U8(0);
        ranges.U8(4).ULEB(0x400310).ULEB(0x400330).U8(4).ULEB(0x400510).ULEB(0x400530).U8(0);
        ranges.PatchU32(0, static_cast<std::uint32_t>(ranges.size() - 4));
        dw.SetSection(".debug_rnglists", ranges.bytes());
        LocListsBuilder lists(big_endian);
        lists.OffsetPair(0x400314, 0x400327, LocationExpr(big_endian).Reg(4).bytes())
            .BaseAddress(0x400500)
            .OffsetPair(0x10, 0x20, LocationExpr(big_endian).Reg(5).bytes())
            .EndOfList();
        dw.SetSection(".debug_loclists", lists.bytes());
      }
      WalkHarness h(dw);
      GetDebugLocAll(h.walk().dwarf, h.symbol_file);
      h.Run();
      const SymbolRecord* split = Named(h, "split");
      ASSERT_NE(split, nullptr);
      EXPECT_EQ(split->location, 0x400310u);
      const SymbolRecord* p = Named(h, "p");
      ASSERT_NE(p, nullptr);
      ExpectRows(*p, {{0x400314, 0x400327, 0x54, 0}, {0x400510, 0x400520, 0x55, 0}});
      EXPECT_EQ(p->fstart, 0x400310u);
      EXPECT_EQ(p->fend, 0x400530u);
    }
  }
}

// GCC's SH -O0 prologue of a function at [0x1000, 0x1068): R14 pushed,
// the frame made 20 bytes, R14 the frame pointer, undone at the end.
CfaProgram ShPrologue(bool big_endian) {
  return CfaProgram(big_endian)
      .AdvanceLoc(1).DefCfaOffset(4).Offset(14, 1)
      .AdvanceLoc(1).DefCfaOffset(20)
      .AdvanceLoc(1).DefCfaRegister(14)
      .AdvanceLoc(45).DefCfaOffset(4)
      .AdvanceLoc(1).DefCfaRegister(15)
      .AdvanceLoc(1).Restore(14).DefCfaOffset(0);
}

struct FrameProgram {
  explicit FrameProgram(bool big_endian, std::uint16_t version = 4) : dw(big_endian) {
    const AbbrevTable& t = AddPlaceAbbrevs(dw);
    DwarfUnit& unit = dw.AddUnit(t, version);
    unit.Entry(kPUnit, {Str("GNU C17 12.2.0"), Str("f.c"), Num(0x1000), Num(0x100)});
    unit.Entry(kPBase, {Str("int"), Num(4), Num(5)}, "int");
    unit.Entry(kPFunction, {Num(0), Str("framed"), Num(0x1000), Num(0x68), Block({0x9C})});
    unit.Entry(kPLocal, {Str("rounds"), Ref("int"), Block(LocationExpr(big_endian).Fbreg(-12).bytes())});
    unit.Null();
    unit.Entry(kPFunction, {Num(0), Str("leaf"), Num(0x1068), Num(0x10), Block({0x9C})});
    unit.Entry(kPLocal, {Str("x"), Ref("int"), Block(LocationExpr(big_endian).Fbreg(-4).bytes())});
    unit.Null();
    unit.Entry(kPFunction, {Num(0), Str("bare"), Num(0x1080), Num(0x10), Block({0x9C})});
    unit.Entry(kPLocal, {Str("y"), Ref("int"), Block(LocationExpr(big_endian).Fbreg(-8).bytes())});
    unit.Null();
    unit.Null();
  }
  DwarfBuilder dw;
};

// "framed" has an FDE whose rules differ over the function: the local
// gets one row per rule and the record the rule of the body (R14 + 20).
// "leaf" keeps the CIE's rule R15 + 0 throughout: no rows. "bare" has no
// FDE: the frame is unknown, @(.-8+FB).
TEST(ForeignPlacesWalk, CallFrameCfaLocalsFollowTheFunctionsFde) {
  for (const bool eh_frame : {false, true}) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE(std::string(eh_frame ? ".eh_frame" : ".debug_frame") +
                   (big_endian ? " BE" : " LE"));
      FrameProgram program(big_endian);
      CallFrameBuilder frame(big_endian, eh_frame);
      const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram(big_endian).DefCfa(15, 0));
      frame.Fde(cie, 0x1000, 0x68, ShPrologue(big_endian));
      frame.Fde(cie, 0x1068, 0x10, CfaProgram(big_endian));
      program.dw.SetSection(eh_frame ? ".eh_frame" : ".debug_frame", frame.bytes());
      WalkHarness h(program.dw);
      h.Run();
      const SymbolRecord* rounds = Named(h, "rounds");
      ASSERT_NE(rounds, nullptr);
      EXPECT_EQ(rounds->ident, kIdentLocalFrame);
      EXPECT_EQ(rounds->regcode, 0x7Eu);
      EXPECT_EQ(rounds->regop1, 8);
      EXPECT_EQ(std::string(rounds->regn.view()), "@(.8+R14)");
      ExpectRows(*rounds, {{0x1000, 0x1002, 0x7F, -12},
                           {0x1002, 0x1004, 0x7F, -8},
                           {0x1004, 0x1006, 0x7F, 8},
                           {0x1006, 0x1060, 0x7E, 8},
                           {0x1060, 0x1062, 0x7E, -8},
                           {0x1062, 0x1064, 0x7F, -8},
                           {0x1064, 0x1068, 0x7F, -12}});
      const SymbolRecord* x = Named(h, "x");
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(std::string(x->regn.view()), "@(.-4+R15)");
      ExpectRows(*x, {});
      const SymbolRecord* y = Named(h, "y");
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(y->regcode, 0x91u);
      EXPECT_EQ(std::string(y->regn.view()), "@(.-8+FB)");
      ExpectRows(*y, {});
    }
  }
}

// A local of a lexical block holds over the block's range: its rows are the
// CFA rules there. [0x1004, 0x1010) meets the frame of 20 bytes and its
// move to R14; [0x1010, 0x1040) lies under R14 + 20 alone. The next
// function's local is back in its function's scope.
TEST(ForeignPlacesWalk, LexicalBlockLocalsTakeTheRulesOfTheirBlock) {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddPlaceAbbrevs(dw);
  DwarfUnit& unit = dw.AddUnit(t, 4);
  unit.Entry(kPUnit, {Str("GNU C17 12.2.0"), Str("b.c"), Num(0x1000), Num(0x100)});
  unit.Entry(kPBase, {Str("int"), Num(4), Num(5)}, "int");
  unit.Entry(kPFunction, {Num(0), Str("blocks"), Num(0x1000), Num(0x68), Block({0x9C})});
  unit.Entry(kPBlock, {Num(0x1004), Num(0xC)});
  unit.Entry(kPLocal, {Str("early"), Ref("int"), Block(LocationExpr().Fbreg(-16).bytes())});
  unit.Null();
  unit.Entry(kPBlock, {Num(0x1010), Num(0x30)});
  unit.Entry(kPLocal, {Str("body"), Ref("int"), Block(LocationExpr().Fbreg(-16).bytes())});
  unit.Null();
  unit.Null();
  unit.Entry(kPFunction, {Num(0), Str("next"), Num(0x1068), Num(0x10), Block({0x9C})});
  unit.Entry(kPLocal, {Str("whole"), Ref("int"), Block(LocationExpr().Fbreg(-4).bytes())});
  unit.Null();
  unit.Null();
  CallFrameBuilder frame(true);
  const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
  frame.Fde(cie, 0x1000, 0x68, ShPrologue(true));
  frame.Fde(cie, 0x1068, 0x10, CfaProgram().AdvanceLoc(2).DefCfaOffset(8));
  dw.SetSection(".debug_frame", frame.bytes());
  WalkHarness h(dw);
  h.Run();
  const SymbolRecord* early = Named(h, "early");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(std::string(early->regn.view()), "@(.4+R14)");
  ExpectRows(*early, {{0x1004, 0x1006, 0x7F, 4}, {0x1006, 0x1010, 0x7E, 4}});
  const SymbolRecord* body = Named(h, "body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(std::string(body->regn.view()), "@(.4+R14)");
  ExpectRows(*body, {});
  const SymbolRecord* whole = Named(h, "whole");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::string(whole->regn.view()), "@(.4+R15)");
  ExpectRows(*whole, {{0x1068, 0x106C, 0x7F, -4}, {0x106C, 0x1078, 0x7F, 4}});
}

// The rows of one local do not stay for the next symbol: a local of a
// function without rules after one with them has none.
TEST(ForeignPlacesWalk, WrittenFrameRowsBelongToTheirLocal) {
  FrameProgram program(true);
  CallFrameBuilder frame(true);
  const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
  frame.Fde(cie, 0x1000, 0x68, ShPrologue(true));
  program.dw.SetSection(".debug_frame", frame.bytes());
  WalkHarness h(program.dw);
  h.UseSymbolWriter();
  h.Run();
  const std::string symbols = h.Files().symbols;
  EXPECT_NE(symbols.find("+ name[rounds]"), std::string::npos);
  EXPECT_NE(symbols.find("+ floc[6 0x1064 0x1068 0x7F -12 0]"), std::string::npos);
  EXPECT_EQ(symbols.find("+ floc[7 "), std::string::npos);
  const std::size_t x = symbols.find("+ name[x]");
  ASSERT_NE(x, std::string::npos);
  const std::string x_block = symbols.substr(x, symbols.find("\n=", x) - x);
  EXPECT_NE(x_block.find("+ regn[@(.-4+FB)]"), std::string::npos);
  EXPECT_EQ(x_block.find("floc"), std::string::npos);
}

}  // namespace
}  // namespace quenmar::dwarf
