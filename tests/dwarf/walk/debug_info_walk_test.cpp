#include <gtest/gtest.h>

#include <random>

#include "dwarf/format/attribute_reader.h"
#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/format/dwarf_codes.h"
#include "support/c_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

constexpr std::size_t kLead = 64;  // BuildImage puts .debug_info at this file offset

// Builds the message the walk must post for a unit. The member count is fixed at 0, so it suits
// just those tests that expect no stored members.
std::string Progress(std::uint32_t file_offset, int number, int ms, const char* unit) {
  return FormatText("{0x%08X}.debug_info[%4d] time[%4dms] Member[%8d] unit[%s]\n", file_offset,
                    number, ms, 0, unit);
}

std::vector<std::string> Names(const WalkHarness& h) {
  std::vector<std::string> names;
  for (const EmittedSymbol& s : h.emitted) names.emplace_back(s.records[0].name.view());
  return names;
}

// One unit: the compile unit, int, and a global g of type int.
void AddSmallUnit(DwarfBuilder& dw, const AbbrevTable& t, const std::string& unit_name,
                  const std::string& prefix) {
  // `prefix` goes into the reference label and the variable's name, so units sharing one builder
  // can each have their own int without their labels clashing.
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str(unit_name), Num(0x1000), Num(0x2000)});
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, prefix + "int");
  u.Entry(kCVariable, {Str(prefix + "g"), Num(1), Ref(prefix + "int"), Block(AddrOp(dw, 0x100))});
  u.Null();
}

TEST(DebugInfoWalk, TwoUnitsPostTwoProgressMessagesAndUseTheirOwnAbbreviations) {
  DwarfBuilder dw(true);
  const AbbrevTable& first = AddCAbbrevs(dw);
  AddSmallUnit(dw, first, "src\\dir/a.c", "a_");
  // The second table gives code 2 to a variable and code 3 to the base type.
  AbbrevTable& second = dw.AddAbbrevTable();
  second.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}});
  second.Add(2, kTagVariable, false, {{kAtName, kFormString}, {kAtType, kFormRefAddr}});
  second.Add(3, kTagBaseType, false, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  DwarfUnit& u = dw.AddUnit(second, 3);
  u.Entry(1, {Str("b.c")});
  u.Entry(3, {Str("char"), Num(1)}, "b_char");
  u.Entry(2, {Str("b_v"), Ref("b_char")});
  u.Null();

  WalkHarness h(dw);
  h.Run();
  EXPECT_EQ(h.console, Progress(kLead, 0, 0, "a.c") + Progress(kLead + dw.UnitOffset(1), 1, 0, "b.c"));
  EXPECT_EQ(Names(h), (std::vector<std::string>{"a.c", "a_g", "b.c", "b_v"}));
  EXPECT_EQ(h.emitted[3].records[0].typen.view(), "char");
  EXPECT_EQ(h.emitted[3].records[0].one_byte, 1);
  EXPECT_EQ(h.walk().unit_read.version(), 3u);  // the last unit's version
}

TEST(DebugInfoWalk, ProgressShowsTheTicksSpentOnTheUnit) {
  DwarfBuilder dw(false);
  AddSmallUnit(dw, AddCAbbrevs(dw), "a.c", "");
  WalkHarness h(dw);
  h.options.dump = kOn;  // no time budget: the clock may run
  h.tick_step = 7;
  h.Run();
  // Four readings: before the unit, the unit's start time, after each of
  // its three entries and after the unit: 7 x 5 between first and last.
  EXPECT_NE(h.console.find("{0x00000040}.debug_info[   0] time[  35ms] Member[       0] unit[a.c]\n"),
            std::string::npos);
}

// A unit of `entries` indexed entries: the compile unit, base types and a
// last variable "last".
DwarfBuilder UnitWithEntries(std::size_t entries) {
  // Base types declared without attributes take a single byte per entry, which keeps a unit of
  // 50000 entries small.
  DwarfBuilder dw(true);
  AbbrevTable& t = dw.AddAbbrevTable();
  t.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}});
  t.Add(2, kTagBaseType, false, {});
  t.Add(3, kTagVariable, false, {{kAtName, kFormString}});
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(1, {Str("big.c")});
  // Starts at 2 to leave room for the compile unit and the last variable: 49999 entries means
  // 49997 base types.
  for (std::size_t i = 2; i < entries; ++i) u.Entry(2, {});
  u.Entry(3, {Str("last")});
  return dw;
}

TEST(DebugInfoWalk, UnitOf49999EntriesIsConverted) {
  WalkHarness h(UnitWithEntries(49999));
  h.Run();
  EXPECT_EQ(Names(h), (std::vector<std::string>{"big.c", "last"}));
  // The index holds the compile unit and the variable as well as the base types, so the limit
  // applies to all entries and not just to types.
  EXPECT_EQ(h.walk().index.size(), 49999u);
  EXPECT_EQ(h.console.find("limit over"), std::string::npos);
}

TEST(DebugInfoWalk, UnitOf50000EntriesIsSkipped) {
  DwarfBuilder dw = UnitWithEntries(50000);
  // A second unit is still converted.
  AbbrevTable& t = dw.AddAbbrevTable();
  t.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}});
  dw.AddUnit(t).Entry(1, {Str("next.c")});
  WalkHarness h(dw);
  h.Run();
  EXPECT_EQ(Names(h), (std::vector<std::string>{"next.c"}));
  // A skipped unit still gets its progress message. The name is empty because the unit was dropped
  // before its name was taken and no earlier unit had set one.
  EXPECT_EQ(h.console, "Tag Size[50000] limit over!!\n" + Progress(kLead, 0, 0, "") +
                           Progress(kLead + dw.UnitOffset(1), 1, 0, "next.c"));
}

TEST(DebugInfoWalk, TypeCycleSkipsTheUnitNamingTheFirstEntryOnIt) {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddCAbbrevs(dw);
  AddSmallUnit(dw, t, "ok.c", "");
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str("loop.c"), Num(0), Num(0)});
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  u.Entry(kCTypedef, {Str("fine"), Ref("int")});          // ends at int: accepted
  // A plain number in place of a reference: no entry starts at 0x7FFF, so the chain ends there
  // instead of looping.
  u.Entry(kCTypedef, {Str("outside"), Num(0x7FFF)});       // target outside: accepted
  u.Entry(kCTypedef, {Str("A"), Ref("B")}, "A");
  u.Entry(kCTypedef, {Str("B"), Ref("A")}, "B");
  u.Entry(kCVariable, {Str("v"), Num(1), Ref("A"), Block({})});
  WalkHarness h(dw);
  h.Run();
  // The progress message of the skipped unit shows the previous unit's name.
  EXPECT_EQ(h.console,
            Progress(kLead, 0, 0, "ok.c") +
                FormatText("Error!! self-destruct entry[0x%X] index[%d]\n", dw.Offset("A"), 4) +
                Progress(kLead + dw.UnitOffset(1), 1, 0, "ok.c"));
  EXPECT_EQ(Names(h), (std::vector<std::string>{"ok.c", "g"}));
}

TEST(DebugInfoWalk, CycleCheckGivesTheSameAnswerWithAndWithoutTrace) {
  DwarfBuilder dw(true);
  WalkHarness h(dw);
  DebugInfoWalk& walk = h.walk();
  // A fixed seed gives the same sequence on each run, so a reported trial number can be
  // reproduced.
  std::mt19937 random(12345);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t n = 1 + random() % 24;
    // The same walk serves all trials, so entries of the previous one must go first.
    walk.index.Clear();
    for (std::size_t i = 0; i < n; ++i) {
      // The three extra values make chains that end. With n = 3, pick 1 targets the second entry
      // at 20, pick 3 gives 0, and picks 4 and 5 give 5, which is never an entry because offsets
      // are multiples of 10. An entry may also target itself.
      const std::uint32_t pick = random() % (n + 3);
      // Offsets 10, 20, ...; targets to entries, to nothing (0) or outside.
      const std::uint32_t target = pick < n ? 10 * (pick + 1) : pick == n ? 0 : 5;
      walk.index.Add(static_cast<std::uint32_t>(10 * (i + 1)), target);
    }
    h.options.dump = kOff;
    const std::size_t fast = CheckTypeCycles(walk);
    h.options.dump = kOn;
    const std::size_t traced = CheckTypeCycles(walk);
    // Comparing the two answers needs no separate calculation of the right one; the tests with
    // fixed chains check the actual values.
    ASSERT_EQ(fast, traced) << "trial " << trial;
  }
}

TEST(DebugInfoWalk, CycleCheckTracesEveryLookup) {
  DwarfBuilder dw(true);
  WalkHarness h(dw);
  DebugInfoWalk& walk = h.walk();
  walk.index.Add(0x10, 0x20);
  walk.index.Add(0x20, 0x30);
  walk.index.Add(0x30, 0x10);
  h.options.dump = kOn;
  // The result 0 is a position: the first entry is itself on the loop. The three traced lookups
  // follow 0x10 to 0x20 to 0x30 and back to 0x10, each line showing the entry found and its own
  // target.
  EXPECT_EQ(CheckTypeCycles(walk), 0u);
  EXPECT_EQ(h.symbol_file.contents(),
            "/==abs{0x0020} entry[0x0030] entry check\r\n"
            "/==abs{0x0030} entry[0x0010] entry check\r\n"
            "/==abs{0x0010} entry[0x0020] entry check\r\n");
}

TEST(DebugInfoWalk, FindEntryTracesAndClearsAMissingReference) {
  DwarfBuilder dw(true);
  WalkHarness h(dw);
  h.walk().index.Add(0x10, 0x0);
  h.walk().index.Add(0x1A, 0x10);
  h.options.dump = kOn;
  std::uint32_t found = 0x1A, missing = 0x11;
  // The position returned counts from 1, so the second entry gives 2 and 0 is free to mean not
  // found.
  EXPECT_EQ(FindEntry(h.walk(), found), 2u);
  EXPECT_EQ(found, 0x1Au);
  EXPECT_EQ(FindEntry(h.walk(), missing), 0u);
  // The reference is passed by reference and set to 0 when nothing starts there. The trace line
  // shows the cleared value first and then the offset that was searched for.
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(h.symbol_file.contents(),
            "/==abs{0x001A} entry[0x0010] entry check\r\n"
            "/__not{0x0000} entry[0x0011] entry check\r\n");
}

TEST(DebugInfoWalk, UnknownCodesAndNullEntriesArePassedByteByByte) {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddCAbbrevs(dw);
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str("a.c"), Num(0), Num(0)});
  u.Raw({99});  // no declaration with code 99
  u.Null();
  // LEB128 takes seven bits per byte, low bits first: 0x80 gives 0 with more to come, and 0x02
  // adds 2 x 128 = 256.
  u.Raw({0x80, 0x02});  // code 256: beyond the directory
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  u.Entry(kCVariable, {Str("g"), Num(1), Ref("int"), Block({})}, "g");
  WalkHarness h(dw);
  h.options.dump = kOn;
  h.Run();
  EXPECT_EQ(Names(h), (std::vector<std::string>{"a.c", "g"}));
  const std::string& trace = h.symbol_file.contents();
  // The raw bytes before int take four places: one for code 99, one for the null entry and two for
  // code 256. Subtracting 4 therefore gives the offset of code 99, and the others follow at + 1
  // and + 2.
  const std::uint32_t unknown = dw.Offset("int") - 4;
  EXPECT_NE(trace.find(FormatText("/[0x%04X] Tag[Null entry] Used .debug_addrev Section[ 99] *\r\n",
                                  unknown)),
            std::string::npos);
  EXPECT_NE(trace.find(FormatText("/[0x%04X] Tag[Null entry] Used .debug_addrev Section[  0] *\r\n",
                                  unknown + 1)),
            std::string::npos);
  EXPECT_NE(trace.find(FormatText("/[0x%04X] Tag[Null entry] Used .debug_addrev Section[ 256] *\r\n",
                                  unknown + 2)),
            std::string::npos);
}

TEST(DebugInfoWalk, DeclarationsSharingAFirstByteLeaveTheLaterOne) {
  DwarfBuilder dw(true);
  AbbrevTable& t = dw.AddAbbrevTable();
  t.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}});
  // Code 3 is declared twice. The later declaration wins, so the entry below is read as a base
  // type and not as a variable.
  t.Add(3, kTagVariable, false, {{kAtName, kFormString}});
  t.Add(3, kTagBaseType, false, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  // 133 and 261 both begin with the byte 0x85; the slot keeps 261's
  // declaration, read with its code's second byte (0x02) as the tag.
  t.Add(133, kTagStructureType, false, {});
  t.Add(261, kTagStructureType, false, {});
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(1, {Str("a.c")});
  u.Entry(3, {Str("int"), Num(4)});
  // Both codes share the low seven bits, 5: 5 + 1 x 128 = 133 and 5 + 2 x 128 = 261. The second
  // byte alone tells them apart.
  u.Raw({0x85, 0x01});  // code 133
  u.Raw({0x85, 0x02});  // code 261: no slot
  WalkHarness h(dw);
  h.options.dump = kOn;
  h.Run();
  EXPECT_EQ(Names(h), (std::vector<std::string>{"a.c"}));  // a base type names no symbol
  const std::string& trace = h.symbol_file.contents();
  EXPECT_NE(trace.find("Tag[DW_TAG_base_type(0x24)              ] Used .debug_addrev Section[  3]"),
            std::string::npos);
  EXPECT_NE(trace.find("Tag[DW_TAG_class_type(0x02)             ] Used .debug_addrev Section[ 133]"),
            std::string::npos);
  EXPECT_NE(trace.find("Tag[Null entry] Used .debug_addrev Section[ 261]"), std::string::npos);
}

// Four globals; the clock moves 3000 ms per reading.
DwarfBuilder SlowUnit() {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddCAbbrevs(dw);
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str("slow.c"), Num(0), Num(0)});
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  u.Entry(kCVariable, {Str("v1"), Num(1), Ref("int"), Block({})});
  u.Entry(kCVariable, {Str("v2"), Num(1), Ref("int"), Block({})});
  return dw;
}

TEST(DebugInfoWalk, UnitOverTheTimeBudgetDropsTheRest) {
  WalkHarness h(SlowUnit());
  h.tick_step = 3000;
  h.Run();
  // Readings: 1000 before the unit, start 4000, then 7000 after the unit
  // entry (3000 spent), 10000 after int: 6000 ms, over the budget.
  EXPECT_EQ(Names(h), (std::vector<std::string>{"slow.c"}));
  // The budget counts from the unit's start reading, 10000 - 4000 = 6000, while the progress time
  // counts from the reading before the unit. With the last reading at 13000 that gives 13000 -
  // 1000 = 12000.
  EXPECT_EQ(h.console, std::string("unit[slow.c] Struct MemberSize[0] time over[6000msec]!!\n") +
                           Progress(kLead, 0, 12000, "slow.c"));
}

TEST(DebugInfoWalk, TraceSwitchesLiftTheTimeBudget) {
  for (int with_trigger = 0; with_trigger < 2; ++with_trigger) {
    WalkHarness h(SlowUnit());
    h.tick_step = 3000;
    if (with_trigger) {
      // An armed trigger lifts the budget by itself, even when its position is not reached and
      // nothing is traced.
      h.options.trace_trigger = kOn;
      h.options.trace_position = 0xFFFFFF;  // never reached: the trace stays off
    } else {
      h.options.dump = kOn;
    }
    h.Run();
    EXPECT_EQ(Names(h), (std::vector<std::string>{"slow.c", "v1", "v2"}));
    EXPECT_EQ(h.console.find("time over"), std::string::npos);
  }
}

TEST(DebugInfoWalk, TraceTriggerAtAnEntrySwitchesTheTraceOn) {
  DwarfBuilder dw = SlowUnit();
  WalkHarness h(dw);
  h.options.trace_trigger = kOn;
  // The position is an offset within .debug_info, not the file offset that the unit's header line
  // shows.
  h.options.trace_position = dw.Offset("int");
  h.Run();
  EXPECT_TRUE(h.walk().run().tracing());
  EXPECT_EQ(h.options.dump, kOff);  // the run's switches stay as given
  const std::string& trace = h.symbol_file.contents();
  // The entry's own line comes before the switch; its attributes after it.
  EXPECT_EQ(trace.find("DW_TAG_base_type(0x24)                 ] Used"), std::string::npos);
  // rfind with position 0 can match just at the very start, so this checks that the trace begins
  // with the attribute line.
  EXPECT_EQ(trace.rfind("/ [ 0] Tag[0x24] DW_AT_name(0x03)                  DW_FORM_string(0x08)     int \r\n", 0), 0u);
}

TEST(DebugInfoWalk, TraceTriggerAtAUnitOffset) {
  DwarfBuilder dw = SlowUnit();
  WalkHarness h(dw);
  h.options.trace_trigger = kOn;
  // Offset 0 is a valid position, the first unit itself. The switch must happen before the unit's
  // header is traced, since the header line is expected first.
  h.options.trace_position = 0;
  h.Run();
  EXPECT_EQ(h.symbol_file.contents().rfind(
                "/[0x0040]<<<<<<<<<<<<<<<<<<<< .debug_info Section [  0] >>>>>>>>>>>>>>>>>>>>\r\n"
                "/length             0x",
                0),
            0u);
}

}  // namespace
}  // namespace quenmar::dwarf
