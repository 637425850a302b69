// Damaged .debug_info and .debug_abbrev: the walk reads nothing outside the
// image, does not crash and ends.
#include <gtest/gtest.h>

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "support/c_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

std::vector<std::string> Names(const WalkHarness& h) {
  std::vector<std::string> names;
  for (const EmittedSymbol& s : h.emitted) names.emplace_back(s.records[0].name.view());
  return names;
}

// A good unit: "a.c" with a global g of int.
void AddGoodUnit(DwarfBuilder& dw, const AbbrevTable& t) {
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str("a.c"), Num(0), Num(0)});
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  u.Entry(kCVariable, {Str("g"), Num(1), Ref("int"), Block({})});
}

std::size_t ProgressCount(const std::string& console) {
  std::size_t count = 0;
  for (std::size_t at = console.find(".debug_info["); at != std::string::npos;
       at = console.find(".debug_info[", at + 1)) {
    ++count;
  }
  return count;
}

TEST(DebugInfoBadInput, UnitLengthPastTheSectionIsWalkedToTheSectionEnd) {
  for (std::uint32_t length : {0x40u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    DwarfBuilder dw(true);
    const AbbrevTable& t = AddCAbbrevs(dw);
    AddGoodUnit(dw, t);
    dw.AddUnit(t).Entry(kCUnit, {Str("b.c"), Num(0), Num(0)});
    // A third unit claims to run past the section and the image.
    dw.AddUnit(t).SetLength(length);
    WalkHarness h(dw);
    h.Run();
    EXPECT_EQ(Names(h), (std::vector<std::string>{"a.c", "g", "b.c"}));
    EXPECT_EQ(ProgressCount(h.console), 3u);
  }
}

TEST(DebugInfoBadInput, FirstUnitLongerThanTheSectionEndsThePass) {
  // Unit 0 claims 1000 bytes: its walk covers unit 1's bytes as entries
  // (read with unit 0's table) and the pass ends after it.
  DwarfBuilder patched(false);
  const AbbrevTable& t3 = AddCAbbrevs(patched);
  DwarfUnit& u = patched.AddUnit(t3);
  u.Entry(kCUnit, {Str("a.c"), Num(0), Num(0)});
  u.SetLength(1000);
  patched.AddUnit(t3).Entry(kCUnit, {Str("b.c"), Num(0), Num(0)});
  WalkHarness h(patched);
  h.Run();
  EXPECT_EQ(ProgressCount(h.console), 1u);
}

TEST(DebugInfoBadInput, AbbreviationOffsetOutsideTheSectionGivesAnEmptyTable) {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddCAbbrevs(dw);
  AddGoodUnit(dw, t);
  dw.AddUnit(t).SetAbbrevOffset(0x7FFFFFF0).Entry(kCUnit, {Str("b.c"), Num(0), Num(0)});
  WalkHarness h(dw);
  h.options.dump = kOn;
  h.Run();
  EXPECT_EQ(Names(h), (std::vector<std::string>{"a.c", "g"}));  // unit 1 names nothing
  EXPECT_EQ(ProgressCount(h.console), 2u);
}

TEST(DebugInfoBadInput, AttributeListWithoutItsTerminatorEndsAtTheSectionEnd) {
  DwarfBuilder dw(true);
  AbbrevTable& t = AddCAbbrevs(dw);
  // Code 60, a variable whose list runs on: name string, then DW_AT_external
  // whose form is cut off by the section end (it reads as 0, unknown).
  t.AppendRaw({60, kTagVariable, 0, kAtName, kFormString, kAtExternal}, false);
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str("a.c"), Num(0), Num(0)});
  u.Raw({60, 'v', 0});
  WalkHarness h(dw);
  h.options.dump = kOn;
  h.Run();
  EXPECT_EQ(Names(h), (std::vector<std::string>{"a.c", "v"}));
}

TEST(DebugInfoBadInput, BlocksStringsAndIndirectChainsRunningPastTheEnd) {
  const std::vector<std::vector<std::uint8_t>> tails = {
      {0xFF, 0xFF, 0xFF, 0x7F},              // a block4 length of ~2 GB
      {0x08, 'a', 'b', 'c'},                 // DW_FORM_string without its zero
      {0x16, 0x16, 0x16, 0x16},              // DW_FORM_indirect chain to the end
      {0x7E, 0x01, 0x02},                    // an unknown form
      {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},  // DW_FORM_block with a huge LEB length
  };
  for (const auto& tail : tails) {
    SCOPED_TRACE(tail[0]);
    DwarfBuilder dw(true);
    AbbrevTable& t = AddCAbbrevs(dw);
    t.Add(70, kTagVariable, false, {{kAtName, kFormString}, {kAtLocation, kFormIndirect}});
    DwarfUnit& u = dw.AddUnit(t);
    u.Entry(kCUnit, {Str("a.c"), Num(0), Num(0)});
    std::vector<std::uint8_t> entry = {70, 'x', 0, 0x04};  // indirect form block4 ...
    if (tail[0] != 0xFF) entry.pop_back();                 // ... or the tail's own form
    entry.insert(entry.end(), tail.begin(), tail.end());
    u.Raw(entry);
    for (bool trace : {false, true}) {
      WalkHarness h(dw);
      h.options.dump = trace ? kOn : kOff;
      h.Run();
      EXPECT_EQ(Names(h).at(0), "a.c");
    }
  }
}

TEST(DebugInfoBadInput, MissingSectionsEndThePassQuietly) {
  DwarfBuilder dw(true);
  AddGoodUnit(dw, AddCAbbrevs(dw));
  {
    WalkHarness h(dw);
    const_cast<elf::ElfFile&>(h.image().elf).dwarf.debug_abbrev = 0;
    h.Run();
    EXPECT_TRUE(h.emitted.empty());
    EXPECT_EQ(h.console, "");  // the pass stops before the first progress message
  }
  {
    WalkHarness h(dw);
    const_cast<elf::ElfFile&>(h.image().elf).dwarf.debug_info = 0;
    h.Run();
    EXPECT_TRUE(h.emitted.empty());
    EXPECT_EQ(h.console, "");
  }
}

TEST(DebugInfoBadInput, EveryTruncationOfAGoodSectionEndsCleanly) {
  DwarfBuilder dw(true);
  const AbbrevTable& t = AddCAbbrevs(dw);
  AddGoodUnit(dw, t);
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kCUnit, {Str("b.c"), Num(0), Num(0)});
  u.Entry(kCStruct, {Str("S"), Num(8)}, "S");
  u.Entry(kCMember, {Str("a"), Ref("bint"), Block(MemberOffset(0))});
  u.Null();
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "bint");
  u.Entry(kCVariable, {Str("s"), Num(1), Ref("S"), Block({})});
  const std::uint32_t full = static_cast<std::uint32_t>(dw.InfoBytes().size());
  for (std::uint32_t size = 0; size <= full; ++size) {
    WalkHarness h(dw);
    const_cast<elf::ElfFile&>(h.image().elf).sections[1].sh_size = size;
    h.options.dump = size % 2 ? kOn : kOff;
    h.Run();
    if (size == full) {
      EXPECT_EQ(h.emitted.size(), 4u);
    }
  }
}

}  // namespace
}  // namespace quenmar::dwarf
