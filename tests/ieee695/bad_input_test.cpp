// Hostile and cut-off IEEE-695 input: the converter never reads outside the
// image, never loops without end, keeps its recursion bounded, and what it
// writes for a cut file is what the whole file gives up to the cut.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/convert_in_memory.h"
#include "support/ieee695_builder.h"

namespace quenmar::ieee695 {
namespace {

using quenmar::testing::Ieee695Builder;
using quenmar::testing::ConvertIeee695InMemory;
using quenmar::testing::Traced;

std::string RichFile() {
  Ieee695Builder b;
  b.Header("M16C", "prog").StartDebugPart();
  b.BeginTypes("main.c").Pointer(0x100, 0x20, 16).Function(0x101, 0x21, 16, {16, 18});
  b.BitField(0x102, 0x22, 3, 18);
  b.Struct(0x103, 0x23, "point", 6, {{"x", 16, 0}, {"y", 16, 2}, {"flags", 0x102, 21}});
  b.Enum(0x104, 0x24, "e", {{"a", 0, 0}}).Array(0x105, 0x25, 0x103, 3).End();
  b.BeginModule("main").Global(0x30, "g", 0x105, 0x400);
  b.BeginFunction("main", 0x101, 0x1000).Auto(0x31, "i", 0x103, 0xFFFFFFFA);
  b.Register(0x32, "r", 0x100, 0x15).Static(0x33, "s", 5, 0x500).Label(0x34, "l", 15, 1, 0x1010);
  b.BeginLocalBlock("", 0, 0x1004).Auto(0x36, "k", 16, 2).EndFunction(0x1008);
  b.EndFunction(0x1040).End();
  b.BeginLines("main.c").LineName(0x40).Line(0x40, 10, 0x1000).Line(0x40, 11, 0x1004);
  b.BeginLines("inc.h").Line(0x41, 1, 0x2000).End().Line(0x40, 12, 0x1010).End();
  b.BeginCompiler("main", "1.0").Section(1, 2, 0x1000, 1).ToolVersion(0x50, "5.0");
  b.Global(0x51, "late", 3, 0x600).End();
  b.BeginBb78("x.c").End().BeginBb79("y").End();
  return b.str();
}

// The symbol records of a symbol file, each as its lines.
std::vector<std::string> Records(const std::string& symbols) {
  std::vector<std::string> records;
  std::istringstream in(symbols);
  std::string line, record;
  while (std::getline(in, line)) {
    if (line.rfind(": index[", 0) == 0) record.clear();
    if (line.rfind(": index[", 0) == 0 || line.rfind("+ ", 0) == 0) {
      record += line + "\n";
    } else if (line == "=\r") {
      records.push_back(record + line);
      record.clear();
    } else {
      EXPECT_TRUE(record.empty()) << "record cut by: " << line;
    }
  }
  EXPECT_TRUE(record.empty()) << "unfinished record at the end";
  return records;
}

std::set<std::string> LineEntries(const std::string& lines) {
  std::set<std::string> entries;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("+0x", 0) == 0) entries.insert(line);
  }
  return entries;
}

// Every prefix of a good file converts, and writes the records of the whole
// file up to the cut: nothing invented, and no record cut in half.
TEST(IeeeBadInput, EveryPrefixWritesAPrefixOfTheRecords) {
  const std::string file = RichFile();
  const auto whole = ConvertIeee695InMemory(file);
  const std::vector<std::string> all = Records(whole.symbols);
  ASSERT_EQ(all.size(), 14u);
  const std::set<std::string> all_lines = LineEntries(whole.line_work);
  ASSERT_EQ(all_lines.size(), 3u);
  for (std::size_t length = 0; length < file.size(); ++length) {
    const auto cut = ConvertIeee695InMemory(file.substr(0, length));
    const std::vector<std::string> some = Records(cut.symbols);
    ASSERT_LE(some.size(), all.size()) << length;
    for (std::size_t i = 0; i < some.size(); ++i) EXPECT_EQ(some[i], all[i]) << length;
    for (const std::string& entry : LineEntries(cut.line_work)) {
      EXPECT_EQ(all_lines.count(entry), 1u) << length << " " << entry;
    }
    EXPECT_EQ(cut.counters.symbols, some.size()) << length;
    // The same holds with the trace on.
    EXPECT_EQ(Records(ConvertIeee695InMemory(file.substr(0, length), Traced()).symbols).size() >= some.size(),
              true)
        << length;
  }
}

// Nesting is bounded: past 64 levels the walk ends as at the end of the data.
TEST(IeeeBadInput, DeeplyNestedBlocks) {
  const int kLevels = 100000;
  {
    Ieee695Builder b;
    b.Header().StartDebugPart().BeginModule("m").BeginFunction("f", 16, 0x100);
    for (int i = 0; i < kLevels; ++i) b.BeginLocalBlock("b", 16, 0x100);
    const auto out = ConvertIeee695InMemory(b.str());
    EXPECT_EQ(out.counters.symbols, 0u);  // no block ever ends: no end address
  }
  {
    Ieee695Builder b;
    b.Header().StartDebugPart().BeginModule("m").BeginFunction("f", 16, 0x100);
    for (int i = 0; i < 62; ++i) b.BeginLocalBlock("b", 16, 0x100);
    for (int i = 0; i < 62; ++i) b.EndFunction(0x110);
    b.EndFunction(0x120).End();
    const auto out = ConvertIeee695InMemory(b.str());
    EXPECT_EQ(out.counters.symbols, 63u);  // within the bound every block is written
  }
  {
    Ieee695Builder b;
    b.Header().StartDebugPart().BeginLines("a.c").Line(1, 5, 0x50);
    for (int i = 0; i < kLevels; ++i) b.BeginLines("n.h");
    const auto out = ConvertIeee695InMemory(b.str());
    EXPECT_EQ(LineEntries(out.line_work).size(), 1u);  // the outer block's entry is kept
  }
  {
    Ieee695Builder b;
    b.Header().StartDebugPart();
    for (int i = 0; i < kLevels; ++i) b.BeginBb78("n.h");
    EXPECT_EQ(ConvertIeee695InMemory(b.str(), Traced()).counters.symbols, 0u);
  }
}

TEST(IeeeBadInput, ListsAndNamesRunningPastTheEnd) {
  struct Case {
    const char* what;
    std::string tail;  // appended to a type block
  };
  const Case cases[] = {
      {"structure members without end", Ieee695Builder().Struct(0x100, 1, "s", 4, {{"a", 16, 0}}).str()},
      {"enumerators without end", Ieee695Builder().Enum(0x100, 1, "e", {{"a", 0, 0}}).str()},
      {"arguments without their 0x00",
       Ieee695Builder().Type(0x100, 1, 'x', std::string(3, '\0') + "\x10\x02\x10\x12").str()},
      {"a name longer than the file", Ieee695Builder().TypeName(1, "").Raw("\xDF\xFF\xFF" "abc").str()},
      {"a number cut", Ieee695Builder().Type(0x100, 1, 'O', "\x84\x01").str()},
  };
  for (const Case& c : cases) {
    Ieee695Builder b;
    b.Header().StartDebugPart().BeginTypes("t").Raw(c.tail);
    const auto out = ConvertIeee695InMemory(b.str(), Traced());
    EXPECT_EQ(out.counters.symbols, 0u) << c.what;  // a cut record is dropped
    EXPECT_EQ(out.symbols.find("/TY["), std::string::npos) << c.what;
  }
}

// Distinct structures nested far deeper than any program: members stop being
// expanded 32 levels down.
TEST(IeeeBadInput, DeeplyNestedStructures) {
  const std::uint32_t kDepth = 5000;
  Ieee695Builder b;
  b.Header().StartDebugPart().BeginTypes("t");
  for (std::uint32_t i = 0; i < kDepth; ++i) {
    b.Struct(0x100 + i, 1, "s", 2, {{"m", i + 1 < kDepth ? 0x101 + i : 16, 0}});
  }
  b.End().BeginModule("m").Global(1, "g", 0x100, 0x10).End();
  const auto out = ConvertIeee695InMemory(b.str());
  EXPECT_EQ(out.counters.symbols, 33u);  // the variable and 32 levels of members
}

// Members stop at 8,192 records per symbol, however many the types describe.
TEST(IeeeBadInput, MemberRecordsAreBounded) {
  std::vector<Ieee695Builder::Member> many;
  for (std::uint32_t i = 0; i < 3000; ++i) many.push_back({"b", 0x101, 3 * i});
  Ieee695Builder b;
  b.Header().StartDebugPart().BeginTypes("t");
  b.Struct(0x101, 1, "inner", 3, {{"c", 3, 0}, {"d", 3, 1}, {"e", 3, 2}});
  b.Struct(0x100, 2, "outer", 9000, many);
  b.End().BeginModule("m").Global(1, "g", 0x100, 0x10).End();
  const auto out = ConvertIeee695InMemory(b.str());
  EXPECT_EQ(out.counters.symbols, 8192u);
}

}  // namespace
}  // namespace quenmar::ieee695
