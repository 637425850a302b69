// Where the walk puts the locals of GCC and LLVM units: each subprogram has
// the range and frame base of its own attributes, whatever their order; a
// local holds over the lexical block or inlined call that holds it, else
// over its function, also after a function nested in that one. The same
// bytes in a vendor unit keep the vendor rules (the function range as the
// entries before the local left it, cleared by DW_AT_decl_file and lexical
// blocks).
#include <gtest/gtest.h>

#include <optional>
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

// DWARF 2 forms only, so that a vendor unit reads the same bytes.
enum ScopeAbbrev : std::uint32_t {
  kSUnit = 1,        // compile_unit (children): producer, name, low_pc addr, high_pc addr
  kSBase,            // base_type: name, byte_size data1, encoding data1
  kSFunction,        // subprogram (children): external, name, decl_file, low_pc, high_pc, frame_base block1
  kSLlvmFunction,    // subprogram (children): low_pc, high_pc, frame_base block1, name, decl_file
  kSAbstract,        // subprogram: name, inline data1
  kSConcrete,        // subprogram (children): abstract_origin ref_addr, low_pc, high_pc, frame_base data4
  kSLocal,           // variable: name, type ref_addr, location block1
  kSParameter,       // formal_parameter: name, type ref_addr, location block1
  kSBlock,           // lexical_block (children): low_pc addr, high_pc addr
  kSRangesBlock,     // lexical_block (children): ranges data4
  kSBareBlock,       // lexical_block (children): no attributes
  kSInlined,         // inlined_subroutine (children): abstract_origin ref_addr, low_pc, high_pc
  kSLabel,           // label: name, low_pc addr
  kSNestedFunction,  // subprogram (children): name, low_pc, high_pc, frame_base block1
};

const AbbrevTable& AddScopeAbbrevs(DwarfBuilder& builder) {
  AbbrevTable& t = builder.AddAbbrevTable();
  t.Add(kSUnit, kTagCompileUnit, true,
        {{kAtProducer, kFormString}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormAddr}});
  t.Add(kSBase, kTagBaseType, false,
        {{kAtName, kFormString}, {kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}});
  t.Add(kSFunction, kTagSubprogram, true,
        {{kAtExternal, kFormFlag}, {kAtName, kFormString}, {kAtDeclFile, kFormData1},
         {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}, {kAtFrameBase, kFormBlock1}});
  t.Add(kSLlvmFunction, kTagSubprogram, true,
        {{kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}, {kAtFrameBase, kFormBlock1},
         {kAtName, kFormString}, {kAtDeclFile, kFormData1}});
  t.Add(kSAbstract, kTagSubprogram, false, {{kAtName, kFormString}, {kAtInline, kFormData1}});
  t.Add(kSConcrete, kTagSubprogram, true,
        {{kAtAbstractOrigin, kFormRefAddr}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr},
         {kAtFrameBase, kFormData4}});
  t.Add(kSLocal, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kSParameter, kTagFormalParameter, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kSBlock, kTagLexicalBlock, true, {{kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  t.Add(kSRangesBlock, kTagLexicalBlock, true, {{kAtRanges, kFormData4}});
  t.Add(kSBareBlock, kTagLexicalBlock, true, {});
  t.Add(kSInlined, kTagInlinedSubroutine, true,
        {{kAtAbstractOrigin, kFormRefAddr}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  t.Add(kSLabel, kTagLabel, false, {{kAtName, kFormString}, {kAtLowPc, kFormAddr}});
  t.Add(kSNestedFunction, kTagSubprogram, true,
        {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr},
         {kAtFrameBase, kFormBlock1}});
  return t;
}

// A GCC unit (foreign) or the same entries under a vendor producer.
const char* Producer(bool foreign) { return foreign ? "GNU C17 12.2.0" : "Optimizing Compiler"; }

std::vector<std::uint8_t> Reg(int n) { return LocationExpr().Reg(n).bytes(); }
std::vector<std::uint8_t> Fbreg(int offset) { return LocationExpr().Fbreg(offset).bytes(); }

const SymbolRecord* Named(const WalkHarness& h, std::string_view name) {
  for (const EmittedSymbol& s : h.emitted) {
    if (s.records[0].name.view() == name) return &s.records[0];
  }
  return nullptr;
}

// What a local's record says of where it holds; nullopt: no record.
struct Held {
  std::uint32_t fstart, fend;
  std::string regn;
};

struct LocalCase {
  const char* name;
  std::optional<Held> foreign;
  std::optional<Held> vendor;
};

void ExpectLocals(const WalkHarness& h, bool foreign, const std::vector<LocalCase>& cases) {
  for (const LocalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Held>& want = foreign ? c.foreign : c.vendor;
    const SymbolRecord* record = Named(h, c.name);
    if (!want) {
      EXPECT_EQ(record, nullptr);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fstart, want->fstart);
    EXPECT_EQ(record->fend, want->fend);
    EXPECT_EQ(std::string(record->regn.view()), want->regn);
  }
}

// "first" is written as GCC writes a function (DW_AT_decl_file before its
// code and frame base), "third" as LLVM does (DW_AT_decl_file last); the
// concrete instance between them has no DW_AT_decl_file and a frame-base
// list, no block. In a foreign unit each local has its own function's range
// and frame base; a vendor unit clears both at DW_AT_decl_file (so "third"
// loses its own) and keeps the frame-base block of "first" for the concrete
// instance.
TEST(LocalScopesWalk, EachFunctionHasItsOwnFrameBaseAndRange) {
  const std::vector<LocalCase> cases = {
      {"x", Held{0x1000, 0x1040, "@(.-8+R14)"}, Held{0x1000, 0x1040, "@(.-8+R14)"}},
      {"y", Held{0x1040, 0x1080, "@(.-4+FB)"}, Held{0x1040, 0x1080, "@(.-4+R14)"}},
      {"z", Held{0x1080, 0x10C0, "@(.-12+R14)"}, Held{0, 0, "@(.-12+FB)"}},
  };
  for (const bool foreign : {true, false}) {
    SCOPED_TRACE(foreign ? "foreign" : "vendor");
    DwarfBuilder dw(true);
    const AbbrevTable& t = AddScopeAbbrevs(dw);
    DwarfUnit& unit = dw.AddUnit(t, 3);
    unit.Entry(kSUnit, {Str(Producer(foreign)), Str("f.c"), Num(0), Num(0x2000)});
    unit.Entry(kSBase, {Str("int"), Num(4), Num(5)}, "int");
    unit.Entry(kSFunction, {Num(1), Str("first"), Num(1), Num(0x1000), Num(0x1040), Block({0x5E})});
    unit.Entry(kSLocal, {Str("x"), Ref("int"), Block(Fbreg(-8))});
    unit.Null();
    unit.Entry(kSAbstract, {Str("later"), Num(1)}, "later");
    unit.Entry(kSConcrete, {Ref("later"), Num(0x1040), Num(0x1080), Num(0)});
    unit.Entry(kSLocal, {Str("y"), Ref("int"), Block(Fbreg(-4))});
    unit.Null();
    unit.Entry(kSLlvmFunction, {Num(0x1080), Num(0x10C0), Block({0x5E}), Str("third"), Num(1)});
    unit.Entry(kSLocal, {Str("z"), Ref("int"), Block(Fbreg(-12))});
    unit.Null();
    unit.Null();
    LocListBuilder loc(true);
    loc.Entry(0x1040, 0x1080, LocationExpr().Reg(15).bytes()).End();
    dw.SetLoc(loc.bytes());
    WalkHarness h(dw);
    GetDebugLocAll(h.walk().dwarf, h.symbol_file);
    h.Run();
    ExpectLocals(h, foreign, cases);
  }
}

// Function f [0x1000, 0x1100) with frame base R14 holds locals directly, in
// a lexical block, in an inlined call, in a block of DW_AT_ranges (written
// as one span, its lowest start to its highest end), in a block without a
// range, after a label, in a function nested in it (frame base R15), after
// that function, and in an inlined call after an abstract instance nested
// in f. The vendor rules give the function range until a lexical block
// clears it, a label's address as its start, the nested function's range
// and frame base after it, and drop the parameter that follows a function
// without code.
TEST(LocalScopesWalk, LocalsHoldOverTheScopeThatHoldsThem) {
  const Held in_f{0x1000, 0x1100, "R4"};
  const Held cleared{0, 0, "R4"};
  const std::vector<LocalCase> cases = {
      {"a", in_f, in_f},
      {"b", Held{0x1010, 0x1020, "R4"}, cleared},
      {"c", in_f, cleared},
      {"d", Held{0x1030, 0x1040, "R5"}, Held{0, 0, "R5"}},
      {"e", Held{0x1050, 0x1080, "R4"}, cleared},
      {"g", in_f, cleared},
      {"h", in_f, Held{0x1090, 0, "R4"}},
      {"i", Held{0x1200, 0x1220, "@(.-4+R15)"}, Held{0x1200, 0x1220, "@(.-4+R15)"}},
      {"j", Held{0x1000, 0x1100, "@(.-8+R14)"}, Held{0x1200, 0x1220, "@(.-8+R15)"}},
      {"k", Held{0x10A0, 0x10B0, "R6"}, std::nullopt},
  };
  for (const bool foreign : {true, false}) {
    SCOPED_TRACE(foreign ? "foreign" : "vendor");
    DwarfBuilder dw(true);
    const AbbrevTable& t = AddScopeAbbrevs(dw);
    DwarfUnit& unit = dw.AddUnit(t, 3);
    unit.Entry(kSUnit, {Str(Producer(foreign)), Str("s.c"), Num(0), Num(0x2000)});
    unit.Entry(kSBase, {Str("int"), Num(4), Num(5)}, "int");
    unit.Entry(kSAbstract, {Str("helper"), Num(1)}, "helper");
    unit.Entry(kSFunction, {Num(1), Str("f"), Num(1), Num(0x1000), Num(0x1100), Block({0x5E})});
    unit.Entry(kSLocal, {Str("a"), Ref("int"), Block(Reg(4))});
    unit.Entry(kSBlock, {Num(0x1010), Num(0x1020)});
    unit.Entry(kSLocal, {Str("b"), Ref("int"), Block(Reg(4))});
    unit.Null();
    unit.Entry(kSLocal, {Str("c"), Ref("int"), Block(Reg(4))});
    unit.Entry(kSInlined, {Ref("helper"), Num(0x1030), Num(0x1040)});
    unit.Entry(kSParameter, {Str("d"), Ref("int"), Block(Reg(5))});
    unit.Null();
    unit.Entry(kSRangesBlock, {Num(0)});
    unit.Entry(kSLocal, {Str("e"), Ref("int"), Block(Reg(4))});
    unit.Null();
    unit.Entry(kSBareBlock, {});
    unit.Entry(kSLocal, {Str("g"), Ref("int"), Block(Reg(4))});
    unit.Null();
    unit.Entry(kSLabel, {Str("mark"), Num(0x1090)});
    unit.Entry(kSLocal, {Str("h"), Ref("int"), Block(Reg(4))});
    unit.Entry(kSNestedFunction, {Str("inner"), Num(0x1200), Num(0x1220), Block({0x5F})});
    unit.Entry(kSLocal, {Str("i"), Ref("int"), Block(Fbreg(-4))});
    unit.Null();
    unit.Entry(kSLocal, {Str("j"), Ref("int"), Block(Fbreg(-8))});
    unit.Entry(kSAbstract, {Str("lambda"), Num(1)}, "lambda");
    unit.Entry(kSInlined, {Ref("lambda"), Num(0x10A0), Num(0x10B0)});
    unit.Entry(kSParameter, {Str("k"), Ref("int"), Block(Reg(6))});
    unit.Null();
    unit.Null();
    unit.Null();
    ByteWriter ranges(true);
    ranges.U32(0x1070).U32(0x1080).U32(0x1050).U32(0x1058).U32(0).U32(0);
    dw.SetSection(".debug_ranges", ranges.bytes());
    WalkHarness h(dw);
    h.Run();
    ExpectLocals(h, foreign, cases);
  }
}

// GCC's SH prologue of f [0x1000, 0x1040): the frame grows by 4, then by
// 16; the nested function's FDE has rules of its own. A block of
// DW_AT_ranges whose span starts where the frame is 4 bytes takes the rules
// from there; the local after the nested function is back under f's rules.
TEST(LocalScopesWalk, FrameLocalsTakeTheCfaRulesOfTheirScopeAndFunction) {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddScopeAbbrevs(dw);
  DwarfUnit& unit = dw.AddUnit(t, 3);
  unit.Entry(kSUnit, {Str(Producer(true)), Str("c.c"), Num(0), Num(0x2000)});
  unit.Entry(kSBase, {Str("int"), Num(4), Num(5)}, "int");
  unit.Entry(kSFunction, {Num(1), Str("f"), Num(1), Num(0x1000), Num(0x1040), Block({0x9C})});
  unit.Entry(kSRangesBlock, {Num(0)});
  unit.Entry(kSLocal, {Str("spanned"), Ref("int"), Block(Fbreg(-4))});
  unit.Null();
  unit.Entry(kSNestedFunction, {Str("inner"), Num(0x1100), Num(0x1110), Block({0x9C})});
  unit.Entry(kSLocal, {Str("nested"), Ref("int"), Block(Fbreg(-4))});
  unit.Null();
  unit.Entry(kSLocal, {Str("after"), Ref("int"), Block(Fbreg(-8))});
  unit.Null();
  unit.Null();
  ByteWriter ranges(true);
  ranges.U32(0x1030).U32(0x1040).U32(0x1002).U32(0x1008).U32(0).U32(0);
  dw.SetSection(".debug_ranges", ranges.bytes());
  CallFrameBuilder frame(true);
  const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
  frame.Fde(cie, 0x1000, 0x40,
            CfaProgram().AdvanceLoc(1).DefCfaOffset(4).AdvanceLoc(2).DefCfaOffset(20));
  frame.Fde(cie, 0x1100, 0x10, CfaProgram().AdvanceLoc(1).DefCfaOffset(8));
  dw.SetSection(".debug_frame", frame.bytes());
  WalkHarness h(dw);
  h.Run();
  const SymbolRecord* spanned = Named(h, "spanned");
  ASSERT_NE(spanned, nullptr);
  EXPECT_EQ(spanned->fstart, 0x1002u);
  EXPECT_EQ(spanned->fend, 0x1040u);
  EXPECT_EQ(std::string(spanned->regn.view()), "@(.16+R15)");
  EXPECT_EQ(spanned->floc[0].begin, 0x1002u);
  EXPECT_EQ(spanned->floc[0].end, 0x1006u);
  EXPECT_EQ(spanned->floc[0].regop1, 0);
  EXPECT_EQ(spanned->floc[1].begin, 0x1006u);
  EXPECT_EQ(spanned->floc[1].end, 0x1040u);
  EXPECT_EQ(spanned->floc[1].regop1, 16);
  EXPECT_EQ(spanned->floc[2].end, 0u);
  const SymbolRecord* nested = Named(h, "nested");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(std::string(nested->regn.view()), "@(.4+R15)");
  const SymbolRecord* after = Named(h, "after");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->fstart, 0x1000u);
  EXPECT_EQ(after->fend, 0x1040u);
  EXPECT_EQ(std::string(after->regn.view()), "@(.12+R15)");
  EXPECT_EQ(after->floc[0].begin, 0x1000u);
  EXPECT_EQ(after->floc[0].regop1, -8);
  EXPECT_EQ(after->floc[2].begin, 0x1006u);
  EXPECT_EQ(after->floc[2].regop1, 12);
  EXPECT_EQ(after->floc[3].end, 0u);
}

}  // namespace
}  // namespace quenmar::dwarf
