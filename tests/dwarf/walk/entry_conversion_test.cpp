/*
 * Checks how the entries of a DWARF unit turn into symbol records. A test fills a Program with
 * entries, Convert walks the finished unit once through a WalkHarness, and the test compares the
 * symbols that come out, in the order their entries were added. In a symbol, records[0] is the
 * variable, function or label itself and the records after it are its members; copies of statics
 * are held apart in `copies`. Attributes are read in the order the abbreviation lists them, so
 * several results hang on that order. StaticCopy instead sets the walk's state by hand and calls
 * one step of it.
 */
#include <gtest/gtest.h>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/walk/entry_rules.h"
#include "support/c_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// A builder with the C abbreviations and one unit "t.c" holding int.
struct Program {
  // Must stay the first member: `abbrevs` and `unit` are initialised from it, and members are
  // initialised in the order of their declaration.
  DwarfBuilder dw{true};
  const AbbrevTable& abbrevs = AddCAbbrevs(dw);
  DwarfUnit& unit = dw.AddUnit(abbrevs);
  Program() {
    // The range 0x1000 to 0x2000 comes back in later tests, as the fstart of statics that stand
    // outside functions.
    unit.Entry(kCUnit, {Str("t.c"), Num(0x1000), Num(0x2000)});
    unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  }
  // A global of the labelled type.
  void Global(const std::string& name, const std::string& type) {
    // Name, external flag, type, location: the name has to come before the type, or the type is
    // not applied (see TypeBeforeNameIsNotApplied). Globals made here share the address 0x100, so
    // tests tell them apart by name or position.
    unit.Entry(kCVariable, {Str(name), Num(1), Ref(type), Block(AddrOp(dw, 0x100))});
  }
};

// The symbols the walk finished (the compile unit's record left out).
std::vector<EmittedSymbol> Convert(const Program& p, ConvertOptions options = {},
                                   std::string* console = nullptr) {
  WalkHarness h(p.dw);
  // The options have to be in place before Run, which does the whole conversion.
  h.options = options;
  h.Run();
  if (console != nullptr) *console = h.console;
  std::vector<EmittedSymbol> symbols;
  for (EmittedSymbol& s : h.emitted) {
    // Reads records[0] unchecked, so it relies on an emitted symbol having at least one record.
    // The symbol is moved out of the harness, which is dropped on return.
    if (s.records[0].ident != kIdentUnit) symbols.push_back(std::move(s));
  }
  return symbols;
}

// Gives the symbol's own name first, then its members in record order. Unnamed records are
// skipped, so the list can be shorter than `records`; tests that care about the number of records
// check its size directly.
std::vector<std::string> RecordNames(const EmittedSymbol& symbol) {
  std::vector<std::string> names;
  for (const SymbolRecord& r : symbol.records) {
    if (!r.name.empty()) names.emplace_back(r.name.view());
  }
  return names;
}

TEST(EntryConversion, GlobalOfABaseType) {
  Program p;
  p.Global("g", "int");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  const SymbolRecord& g = symbols[0].records[0];
  EXPECT_EQ(g.name.view(), "g");
  EXPECT_EQ(g.typen.view(), "int");
  EXPECT_EQ(g.one_byte, 4);
  // With no dimensions the total equals the size of one element.
  EXPECT_EQ(g.total_byte, 4);
  EXPECT_EQ(g.external, 1u);
  // An external variable carries no address range; a static one gets the range of its function or
  // unit.
  EXPECT_EQ(g.fstart, 0u);
  EXPECT_EQ(g.fend, 0u);
}

TEST(EntryConversion, TypeBeforeNameIsNotApplied) {
  Program p;
  // Holds the same kinds of value as a global, but with the type in front. The symbol still comes
  // out, under its name and with an empty type.
  p.unit.Entry(kCTypeFirstVariable, {Ref("int"), Str("early"), Num(1), Block({})});
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].records[0].name.view(), "early");
  EXPECT_TRUE(symbols[0].records[0].typen.empty());
}

TEST(EntryConversion, Ref4TypeIsNeitherIndexedNorFollowed) {
  Program p;
  // The name comes first here, so attribute order is not what leaves the type empty: the form of
  // the reference is. As the type is not followed, its size of 4 never arrives and one_byte stays
  // 0.
  p.unit.Entry(kCRef4Variable, {Str("r"), Num(1), Ref("int"), Block({})});
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_TRUE(symbols[0].records[0].typen.empty());
  EXPECT_EQ(symbols[0].records[0].one_byte, 0);
}

TEST(EntryConversion, SelfReferencingStructure) {
  Program p;
  p.unit.Entry(kCStruct, {Str("S"), Num(8)}, "S");
  p.unit.Entry(kCMember, {Str("a"), Ref("int"), Block(MemberOffset(0))});
  // "Sp" is labelled only two entries further on, so the reference points forward. It closes the
  // circle S, next, Sp, S, which the pointer has to break: `next` is recorded as pointing to a
  // structure, but S is not expanded a second time.
  p.unit.Entry(kCMember, {Str("next"), Ref("Sp"), Block(MemberOffset(4))});
  p.unit.Null();
  p.unit.Entry(kCPointer, {Num(4), Ref("S")}, "Sp");
  p.Global("v", "S");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  const auto& r = symbols[0].records;
  ASSERT_EQ(RecordNames(symbols[0]), (std::vector<std::string>{"v", "a", "next"}));
  const std::uint32_t s = p.dw.Offset("S");
  EXPECT_EQ(r[0].kind, kKindStruct);
  EXPECT_EQ(r[0].struct_len, 8u);
  // The variable's entry2 and its members' `entry` hold the same value, the offset of S, which
  // ties the members to their structure.
  EXPECT_EQ(r[0].entry2, s);
  EXPECT_EQ(symbols[0].first_member_struct, "S");
  EXPECT_EQ(r[1].nest, 1);
  EXPECT_EQ(r[1].ident, kIdentMember);
  EXPECT_EQ(r[1].entry, s);
  EXPECT_EQ(r[1].typen.view(), "int");
  // Members take over the range of the variable they belong to.
  EXPECT_EQ(r[1].fstart, r[0].fstart);
  EXPECT_EQ(r[2].nest, 1);
  EXPECT_EQ(r[2].location, 4u);
  EXPECT_EQ(r[2].kind, kKindPointer | kKindStruct | kKindStruct2P);
  EXPECT_EQ(r[2].one_byte, 4);  // a pointer takes the address size
}

// A variable of S0, where S(k) holds one member of S(k+1) and the last
// structure one int: the int member sits at nest `levels`.
Program NestedStructures(int levels) {
  Program p;
  for (int k = 0; k < levels; ++k) {
    p.unit.Entry(kCStruct, {Str("S" + std::to_string(k)), Num(4)}, "S" + std::to_string(k));
    // With levels = 2, S0 holds m0 of type S1 and S1 holds m1 of type int. With levels = 1, S0
    // holds the int at once.
    const std::string type = k + 1 < levels ? "S" + std::to_string(k + 1) : "int";
    p.unit.Entry(kCMember, {Str("m" + std::to_string(k)), Ref(type), Block(MemberOffset(0))});
    p.unit.Null();
  }
  p.Global("v", "S0");
  return p;
}

// Pins the limit from both sides: 11 levels give 12 records, v and m0 to m10, the last at nest 11.
// At 12 levels the whole symbol is dropped rather than cut short, so no half-expanded structure is
// emitted.
TEST(EntryConversion, MemberNestingLimit) {
  const struct {
    int levels;
    bool kept;
  } cases[] = {{1, true}, {11, true}, {12, false}, {13, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const auto symbols = Convert(NestedStructures(c.levels));
    ASSERT_EQ(symbols.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(symbols[0].records.size(), static_cast<std::size_t>(c.levels + 1));
      EXPECT_EQ(symbols[0].records.back().nest, c.levels);
    }
  }
}

// ele[0] is the number of dimensions and the six places after it hold their counts. For int3x4
// that is {2, 3, 4} and a total of 4 * 3 * 4 = 48 bytes. In these units a subrange with only an
// upper bound adds no dimension, so `u` keeps the size of a single int.
TEST(EntryConversion, ArraysAndSubranges) {
  Program p;
  p.unit.Entry(kCArray, {Ref("int")}, "int3x4");
  p.unit.Entry(kCSubrangeCount, {Num(3)});
  p.unit.Entry(kCSubrangeCount, {Num(4)});
  p.unit.Null();
  p.unit.Entry(kCArray, {Ref("int")}, "upper");
  p.unit.Entry(kCSubrangeUpper, {Num(9)});
  p.unit.Null();
  p.unit.Entry(kCArray, {Ref("int")}, "seven");
  for (int i = 1; i <= 7; ++i) p.unit.Entry(kCSubrangeCount, {Num(2)});
  p.unit.Null();
  p.Global("m", "int3x4");
  p.Global("u", "upper");
  p.Global("s", "seven");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 3u);
  const SymbolRecord& m = symbols[0].records[0];
  EXPECT_EQ(m.kind, kKindArray);
  EXPECT_EQ(m.ele, (std::array<std::int32_t, 7>{2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(m.total_byte, 48);
  const SymbolRecord& u = symbols[1].records[0];
  EXPECT_EQ(u.ele[0], 0);
  EXPECT_EQ(u.total_byte, 4);
  const SymbolRecord& s = symbols[2].records[0];
  EXPECT_EQ(s.ele, (std::array<std::int32_t, 7>{6, 2, 2, 2, 2, 2, 2}));  // the seventh is ignored
  EXPECT_EQ(s.total_byte, 4 * 64);
}

// The members are listed once for the array, not once per element: two elements of P still give a
// single x and y.
TEST(EntryConversion, ArrayOfStructuresKeepsItsMembers) {
  Program p;
  p.unit.Entry(kCStruct, {Str("P"), Num(8)}, "P");
  p.unit.Entry(kCMember, {Str("x"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Entry(kCMember, {Str("y"), Ref("int"), Block(MemberOffset(4))});
  p.unit.Null();
  p.unit.Entry(kCArray, {Ref("P")}, "P2");
  p.unit.Entry(kCSubrangeCount, {Num(2)});
  p.unit.Null();
  p.Global("pts", "P2");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(RecordNames(symbols[0]), (std::vector<std::string>{"pts", "x", "y"}));
  EXPECT_EQ(symbols[0].records[0].kind, kKindArray | kKindStruct);
  EXPECT_EQ(symbols[0].records[0].total_byte, 0);  // one_byte stays 0 for a structure
}

// The structure has no name of its own, so first_member_struct takes that of the typedef leading
// to it. The typedef adds no record.
TEST(EntryConversion, TypedefOfUnnamedStructureNamesTagA) {
  Program p;
  p.unit.Entry(kCUnnamedStruct, {Num(4)}, "anon");
  p.unit.Entry(kCMember, {Str("x"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Null();
  p.unit.Entry(kCTypedef, {Str("T"), Ref("anon")}, "T");
  p.Global("t", "T");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].first_member_struct, "T");
  EXPECT_EQ(RecordNames(symbols[0]), (std::vector<std::string>{"t", "x"}));
}

TEST(EntryConversion, EnumerationTypeAndStructText) {
  Program p;
  p.unit.Entry(kCEnum, {Str("Color"), Num(1)}, "Color");
  p.unit.Entry(kCEnumerator, {Str("RED"), Num(0)});
  p.unit.Null();
  // Longer than the text allows, to show two separate cuts: the name is cut to 31 characters, then
  // "(enum)" is appended and the result is cut to 33, leaving "(e". With only the second cut, 33
  // letters E would remain.
  const std::string long_name(40, 'E');
  p.unit.Entry(kCEnum, {Str(long_name), Num(2)}, "Long");
  p.unit.Null();
  p.Global("c", "Color");
  p.Global("l", "Long");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].records[0].typen.view(), "enum");
  EXPECT_EQ(symbols[0].records[0].struct_name.view(), "Color(enum)");
  EXPECT_EQ(symbols[0].records[0].one_byte, 1);
  EXPECT_EQ(symbols[1].records[0].struct_name.view(), std::string(31, 'E') + "(e");
}

// The scan does not track depth. It passes over the entry of Inner, takes up x and stops at the
// null that closes Inner, so b, which stands behind that null, is not among the expected names.
TEST(EntryConversion, ScanChildrenIsFlat) {
  Program p;
  p.unit.Entry(kCStruct, {Str("Outer"), Num(12)}, "Outer");
  p.unit.Entry(kCMember, {Str("a"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Entry(kCStruct, {Str("Inner"), Num(4)});  // a nested type with its own member
  p.unit.Entry(kCMember, {Str("x"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Null();
  p.unit.Entry(kCMember, {Str("b"), Ref("int"), Block(MemberOffset(8))});
  p.unit.Null();
  p.Global("o", "Outer");
  const auto symbols = Convert(p);
  // x is read as a member of Outer; the null entry after it ends the scan.
  EXPECT_EQ(RecordNames(symbols.at(0)), (std::vector<std::string>{"o", "a", "x"}));
}

TEST(EntryConversion, WorkingRecordOverflowPostsOneMessage) {
  Program p;
  p.unit.Entry(kCStruct, {Str("Big"), Num(255)}, "Big");
  // One record for `big` and 8200 for its members make 8201, nine more than the 8192 the message
  // names. Record 0 is the variable and m(i) lands at i + 1, so the last one kept is m8190 at
  // index 8191.
  for (int i = 0; i < 8200; ++i) {
    p.unit.Entry(kCMember, {Str("m" + std::to_string(i)), Ref("int"), Block(MemberOffset(0))});
  }
  p.unit.Null();
  p.Global("big", "Big");
  p.Global("after", "int");
  std::string console;
  const auto symbols = Convert(p, {}, &console);
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].records.size(), kWorkingRecords);
  EXPECT_EQ(symbols[0].records.back().name.view(), "m8190");
  EXPECT_NE(console.find("/Struct Symbol Table heep over flow !! (8192)\n"), std::string::npos);
  // Nine members find no room, yet first and last match coincide: the message is posted once per
  // overflow, not once per lost member. Unlike nesting that goes too deep, an overflow keeps the
  // symbol with the members that fitted.
  EXPECT_EQ(console.find("heep"), console.rfind("heep"));
  // The next symbol starts from clean records.
  EXPECT_EQ(symbols[1].records.size(), 1u);
  EXPECT_EQ(symbols[1].records[0].typen.view(), "int");
}

TEST(EntryConversion, NoMembersSwitchKeepsTheStructureWithoutMembers) {
  Program p;
  p.unit.Entry(kCStruct, {Str("S"), Num(4)}, "S");
  p.unit.Entry(kCMember, {Str("a"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Null();
  p.Global("v", "S");
  ConvertOptions options;
  // Only the expansion is switched off: the variable stays and is still marked as a structure.
  options.no_members = kOn;
  const auto symbols = Convert(p, options);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(RecordNames(symbols[0]), (std::vector<std::string>{"v"}));
  EXPECT_EQ(symbols[0].records[0].kind, kKindStruct);
}

TEST(EntryConversion, UnionsExpandLikeStructures) {
  Program p;
  p.unit.Entry(kCUnion, {Str("U"), Num(4)}, "U");
  p.unit.Entry(kCMember, {Str("i"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Null();
  p.Global("u", "U");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(RecordNames(symbols[0]), (std::vector<std::string>{"u", "i"}));
  EXPECT_EQ(symbols[0].first_member_struct, "U");
}

// `deep` has to pass 20000 typedefs to reach int and is dropped. `shallow` starts at t19997 and
// needs three: t19997, t19998, t19999. It comes second, so it also shows that giving up on one
// symbol does not spoil the next. The exact limit is left open.
TEST(EntryConversion, DeepTypedefChainIsDroppedNotRecursedWithoutBound) {
  Program p;
  const int links = 20000;
  for (int i = 0; i < links; ++i) {
    const std::string next = i + 1 < links ? "t" + std::to_string(i + 1) : "int";
    p.unit.Entry(kCTypedef, {Str("t" + std::to_string(i)), Ref(next)}, "t" + std::to_string(i));
  }
  p.Global("deep", "t0");
  p.Global("shallow", "t" + std::to_string(links - 3));
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].records[0].name.view(), "shallow");
  EXPECT_EQ(symbols[0].records[0].typen.view(), "int");
}

TEST(EntryConversion, UnnamedMembersRepeatingAStructureAreBounded) {
  Program p;
  p.unit.Entry(kCStruct, {Str("T"), Num(4)}, "T");
  p.unit.Entry(kCUnnamedMember, {Ref("U"), Block(MemberOffset(0))});
  p.unit.Null();
  p.unit.Entry(kCStruct, {Str("U"), Num(4)}, "U");
  // U contains itself directly, with no pointer in between to end the expansion as in
  // SelfReferencingStructure, and the members have no names. The walk has to give up on `loop` and
  // go on to `after`.
  p.unit.Entry(kCUnnamedMember, {Ref("U"), Block(MemberOffset(0))});
  p.unit.Null();
  p.Global("loop", "T");
  p.Global("after", "int");
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].records[0].name.view(), "after");
}

}  // namespace
}  // namespace quenmar::dwarf

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Holds one variable of a structure type and one of a plain type, so that the tests below can tell
// a switch that drops all locals from one that drops only structures. No subprogram is added: the
// location alone makes these variables locals.
Program StructLocalInList() {
  Program p;
  p.unit.Entry(kCStruct, {Str("S"), Num(4)}, "S");
  p.unit.Entry(kCMember, {Str("a"), Ref("int"), Block(MemberOffset(0))});
  p.unit.Null();
  p.unit.Entry(kCListVariable, {Str("local"), Num(0), Ref("S")});
  p.unit.Entry(kCListVariable, {Str("plain"), Num(0), Ref("int")});
  return p;
}

TEST(EntryConversion, ListLocationMakesARegisterLocal) {
  const auto symbols = Convert(StructLocalInList());
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(RecordNames(symbols[0]), (std::vector<std::string>{"local", "a"}));
  EXPECT_EQ(symbols[0].records[0].ident, kIdentLocalRegister);
  EXPECT_EQ(symbols[0].records[0].located, 1);
  EXPECT_EQ(symbols[1].records[0].ident, kIdentLocalRegister);
}

TEST(EntryConversion, NoLocalsAndNoLocalStructsSwitches) {
  ConvertOptions no_locals;
  no_locals.no_locals = kOn;
  EXPECT_TRUE(Convert(StructLocalInList(), no_locals).empty());

  // Drops the variable itself when its type is a structure, whereas no_members keeps the variable
  // and leaves out its members.
  ConvertOptions no_local_structs;
  no_local_structs.no_local_structs = kOn;
  const auto symbols = Convert(StructLocalInList(), no_local_structs);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].records[0].name.view(), "plain");
}

TEST(EntryConversion, ParameterOutsideAFunctionIsDropped) {
  Program p;
  // Has a name and a type like any usable parameter, so what it lacks is an enclosing subprogram.
  p.unit.Entry(kCParameter, {Str("arg"), Ref("int"), Block({})});
  EXPECT_TRUE(Convert(p).empty());
}

TEST(EntryConversion, LabelWithAnAddress) {
  Program p;
  p.unit.Entry(kCLabel, {Str("loop_top"), Num(0x1234)});
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].records[0].ident, kIdentLabel);
  EXPECT_EQ(symbols[0].records[0].location, 0x1234u);
  EXPECT_EQ(symbols[0].records[0].located, 1);
}

TEST(EntryConversion, CompileUnitRecordAndUnitRange) {
  Program p;
  // Uses the harness directly because Convert filters out the unit's record.
  WalkHarness h(p.dw);
  h.Run();
  ASSERT_FALSE(h.emitted.empty());
  const SymbolRecord& unit = h.emitted[0].records[0];
  EXPECT_EQ(unit.ident, kIdentUnit);
  EXPECT_EQ(unit.name.view(), "t.c");
  EXPECT_EQ(unit.fstart, 0x1000u);
  // The second number of the unit is an end address here, not a length; read as a length it would
  // give 0x3000.
  EXPECT_EQ(unit.fend, 0x2000u);
  // The walk also keeps the range in its own state, apart from the emitted record, for symbols
  // that need it later.
  EXPECT_EQ(h.walk().unit.unit_low, 0x1000u);
  EXPECT_EQ(h.walk().unit.unit_high, 0x2000u);
}

struct StaticCopyCase {
  const char* label;
  // Zero stands for being outside functions.
  std::uint32_t function_low;
  Flag globalize;
  // Count of copies already present before the call; `names` lists only what the call adds.
  std::size_t copies_before;
  std::vector<std::string> names;
};

TEST(StaticCopy, NameAndLimit) {
  const StaticCopyCase cases[] = {
      {"in a function", 0x1100, kOn, 0, {"s@f"}},
      {"outside functions", 0, kOn, 0, {"s@t.c"}},
      {"without -g", 0x1100, kOff, 0, {}},
      {"table full", 0x1100, kOn, kWorkingRecords, {}},
  };
  for (const StaticCopyCase& c : cases) {
    SCOPED_TRACE(c.label);
    DwarfBuilder dw;
    WalkHarness h(dw);
    DebugInfoWalk& walk = h.walk();
    h.options.globalize_statics = c.globalize;
    walk.unit.unit_name = "t.c";
    // Set in all the cases, even outside functions, so the suffix "@f" or "@t.c" is shown to
    // follow from function_low and not from which name is filled in.
    walk.unit.function_name = "f";
    walk.unit.function_low = c.function_low;
    walk.state.table[0].name = "s";
    walk.state.table[0].ident = kIdentLocalStatic;
    walk.state.table[0].location = 0x300;
    walk.state.static_copy_count = c.copies_before;
    AddStaticCopy(walk);
    std::vector<std::string> names;
    // Starts at the earlier count, so a full table, where the count must not move, gives an empty
    // list.
    for (std::size_t i = c.copies_before; i < walk.state.static_copy_count; ++i) {
      const SymbolRecord& copy = walk.state.table[kStaticCopyBase + i];
      names.emplace_back(copy.name.view());
      EXPECT_EQ(copy.ident, kIdentVariable);
      EXPECT_EQ(copy.location, 0x300u);
    }
    EXPECT_EQ(names, c.names);
    // The braces give the constant the type std::size_t, as std::min needs both arguments to be of
    // one type.
    walk.state.static_copy_count = std::min(walk.state.static_copy_count, std::size_t{1});
    ResetSymbolState(walk);
    // The copy slot has to be empty after a reset, or the copy of one static would leak into the
    // next symbol.
    EXPECT_TRUE(walk.state.table[kStaticCopyBase].name.empty());
  }
}

}  // namespace
}  // namespace quenmar::dwarf

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

TEST(EntryConversion, AddressLocationsGlobalsStaticsAndCopies) {
  Program p;
  p.Global("g", "int");
  p.unit.Entry(kCVariable, {Str("file_static"), Num(0), Ref("int"), Block(AddrOp(p.dw, 0x300))});
  // The argument list is cut from the name: "f(int)" is expected as "f", and the static inside it
  // is copied as "s@f".
  p.unit.Entry(kCSubprogram, {Num(1), Str("f(int)"), Num(0x1100), Num(0x1180)});
  p.unit.Entry(kCVariable, {Str("s"), Num(0), Ref("int"), Block(AddrOp(p.dw, 0x200))});
  p.unit.Null();
  ConvertOptions options;
  options.globalize_statics = kOn;
  const auto symbols = Convert(p, options);
  // g, file_static, f and s. The two copies travel inside the symbols of their statics and do not
  // count as symbols.
  ASSERT_EQ(symbols.size(), 4u);
  const SymbolRecord& g = symbols[0].records[0];
  EXPECT_EQ(g.ident, kIdentVariable);
  EXPECT_EQ(g.location, 0x100u);
  EXPECT_EQ(g.fstart, 0u);
  EXPECT_EQ(g.fend, 0u);

  const SymbolRecord& file_static = symbols[1].records[0];
  EXPECT_EQ(file_static.ident, kIdentLocalStatic);
  EXPECT_EQ(file_static.fstart, 0x1000u);  // the unit range outside functions
  ASSERT_EQ(symbols[1].copies.size(), 1u);
  EXPECT_EQ(symbols[1].copies[0].name.view(), "file_static@t.c");

  const SymbolRecord& f = symbols[2].records[0];
  EXPECT_EQ(f.name.view(), "f");
  EXPECT_EQ(f.ident, kIdentProgram);
  EXPECT_EQ(f.location, 0x1100u);

  const SymbolRecord& s = symbols[3].records[0];
  EXPECT_EQ(s.ident, kIdentLocalStatic);
  // A static inside a function gets that function's range, 0x1100 to 0x1180, in place of the
  // unit's.
  EXPECT_EQ(s.fstart, 0x1100u);
  EXPECT_EQ(s.fend, 0x1180u);
  ASSERT_EQ(symbols[3].copies.size(), 1u);
  EXPECT_EQ(symbols[3].copies[0].name.view(), "s@f");
  EXPECT_EQ(symbols[3].copies[0].ident, kIdentVariable);
  EXPECT_EQ(symbols[3].copies[0].typen.view(), "int");  // the type came before the location
}

// The kind is settled when the low address is read, and at that point the external flag has not
// been seen. The flag is still stored afterwards, but the kind stays static and fstart stays that
// of the unit. With the flag first, as for f in the test above, the result is kIdentProgram.
TEST(EntryConversion, SubprogramWithExternalAfterLowPcIsStatic) {
  Program p;
  p.unit.Entry(kCLateExternalProgram, {Str("late"), Num(0x1200), Num(0x1280), Num(1)});
  p.unit.Null();
  const auto symbols = Convert(p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].records[0].ident, kIdentStaticProgram);
  EXPECT_EQ(symbols[0].records[0].fstart, 0x1000u);
  EXPECT_EQ(symbols[0].records[0].external, 1u);
}

TEST(EntryConversion, ParametersOfADroppedSubprogramAreDropped) {
  Program p;
  // No address, no type: the subprogram fails the output test.
  p.unit.Entry(kCSubprogram, {Num(1), Str("nowhere"), Num(0), Num(0)});
  // Complete in itself, so it is dropped only because its subprogram was.
  p.unit.Entry(kCParameter, {Str("arg"), Ref("int"), Block({})});
  p.unit.Null();
  EXPECT_TRUE(Convert(p).empty());
}

}  // namespace
}  // namespace quenmar::dwarf
