// Whole conversions of builder-made images, compared byte for byte with the
// symbol listing and the line work file they must give. The expected texts
// were written by hand from the record contents.
#include <gtest/gtest.h>

#include <string>

#include "support/convert_in_memory.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"

namespace quenmar::sysrof {
namespace {

using testing::ConvertSysrofInMemory;
using testing::Crlf;
using testing::InMemoryConversion;
using testing::SysrofBuilder;
using testing::sysrof_data::DebugSymbol;
using testing::sysrof_data::Kind;
using testing::sysrof_data::LineEntry;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kData = 3;

// The start every image below shares: version 2.0, 4-byte addresses,
// code at 0x1000 and data at 0xFFE000.
SysrofBuilder Start(unsigned width = 4) {
  SysrofBuilder image;
  image.Header(2, 0, width).Sections({{kCode, 0x1000}, {kData, 0xFFE000}}, width);
  return image;
}

DebugSymbol Global(unsigned kind, const std::string& name, std::uint32_t offset) {
  return {Kind(kind), name, 0, 2, kData, offset, name};
}
DebugSymbol Local(unsigned kind, const std::string& name, std::uint32_t offset,
                  std::uint16_t scope_flag = 0) {
  return {Kind(kind), name, scope_flag, 4, kData, offset, ""};
}

// One symbol line: the name padded to 65 columns.
std::string SymbolLine(const std::string& address, std::string name, const std::string& rest) {
  name.resize(std::max<std::size_t>(name.size(), 65), ' ');
  return address + " " + name + " " + rest + "\n";
}

TEST(SysrofConvert, SourceNamesAndLinesInTheLineWorkFile) {
  SysrofBuilder image = Start();
  image.SourceFile("D:\\work\\src\\main.c")
      .Lines({{0, 12, kCode, 0x20, 0}, {1, 13, kCode, 0x24, 0}, {0, 7, kCode, 0x10, 2},
              {0, 65535, kData, 0x0, 0}})
      .SourceFile("src/lib.c")
      .Lines({{0, 100000 % 65536, 9, 0xABCDEF01, 0}});  // section 9: base 0
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_TRUE(run.converted);
  // Entries stay in record order; the flag-word-1 entry is neither written nor
  // counted; the skipped words after an entry do not disturb the next one.
  EXPECT_EQ(run.line_work, Crlf("-****  D:\\work\\src\n"
                                "+****  main.c\n"
                                "0x00001020    12\n"
                                "0x00001010     7\n"
                                "0x00FFE000 65535\n"
                                "-****  src/lib.c\n"
                                "+****  src/lib.c\n"
                                "0xABCDEF01 34464\n"));
  EXPECT_EQ(run.counters.lines, 4u);
  EXPECT_EQ(run.counters.symbols, 0u);
  EXPECT_EQ(run.symbols, "");
}

TEST(SysrofConvert, SourceNameSplits) {
  struct Case {
    const char* name;
    bool whole_name;
    bool directory_info;
    const char* expected;
  };
  const Case cases[] = {
      {"D:\\work\\src\\main.c", false, true, "-****  D:\\work\\src\n+****  main.c\n"},
      {"D:\\work\\src\\main.c", false, false, "****  main.c\n"},
      {"D:\\work\\src\\main.c", true, true, "****  D:\\work\\src\\main.c\n"},
      {"D:\\work\\src\\main.c", true, false, "****  D:\\work\\src\\main.c\n"},
      {"src/main.c", false, true, "-****  src/main.c\n+****  src/main.c\n"},
      {"src/main.c", false, false, "****  src/main.c\n"},
      {"D:main.c", false, true, "-****  D\n+****  main.c\n"},
      {"\\main.c", false, true, "****  main.c\n"},  // empty directory part
      {"a:b\\c:d.c", false, true, "-****  a:b\\c\n+****  d.c\n"},
      {"100%s.c", false, true, "-****  100%s.c\n+****  100%s.c\n"},
  };
  for (const Case& c : cases) {
    SysrofBuilder image = Start();
    image.SourceFile(c.name, c.whole_name);
    const ConvertOptions options =
        c.directory_info ? ConvertOptions{} : testing::WithoutDirectoryInfo();
    const InMemoryConversion run = ConvertSysrofInMemory(image.bytes(), options);
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.line_work, Crlf(c.expected)) << c.name << " " << c.whole_name;
  }
}

TEST(SysrofConvert, SymbolListing) {
  SysrofBuilder image = Start();
  image.SourceFile("C:\\p\\main.c")
      .Symbol(Global(1, "_main", 0x10))    // kind 1, class 2: listed at once
      .SymbolType(3, 4)                    // no pending symbol: writes nothing
      .Symbol(Global(0, "_w", 0x20)).SymbolType(3, 2)
      .Symbol(Local(0, "count", 0x24)).SymbolType(2, 1)
      .Symbol(Global(3, "_f", 0x30)).SymbolType(4, 8)  // kind 3 opens a scope
      .Symbol(Local(0, "inner", 0x34, 1)).SymbolType(4, 4)
      .Symbol(Local(0, "lost", 0x38))      // pending, then dropped by the next symbol
      .Symbol(Global(0, "_a", 0x40)).SymbolType(3, 1).Array({{0, 10}})
      .Symbol(Global(0, "_m", 0x80)).SymbolType(3, 4).Array({{0, 2}, {0x80, 99}, {0x40, 5}, {0, 3}})
      .Symbol(Global(0, "_e", 0x90)).SymbolType(9, 4).Array({})
      .Symbol({Kind(0), "auto", 0, 1, 0, 0, ""}).SymbolType(3, 4)  // class 1: never pending
      .Symbol({0x02, "plain", 0, 2, kData, 0, "plain"}).SymbolType(3, 4)  // bit 0 clear
      .Symbol(Global(2, "_k2", 0x50)).SymbolType(3, 4)                     // kind 2
      .Symbol(Global(0, "_last", 0xA0)).SymbolType(4, 10);
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_TRUE(run.converted);
  EXPECT_EQ(run.symbols,
            Crlf(SymbolLine("0x00FFE010", "_main", "(VOID)") +
                 SymbolLine("0x00FFE020", "_w", "(WORD) ") +
                 SymbolLine("0x00FFE024", "count@main.c", "(BYTE) ") +
                 SymbolLine("0x00FFE030", "_f", "(DBLE) ") +
                 SymbolLine("0x00FFE034", "inner@_f", "(FLOT) ") +
                 SymbolLine("0x00FFE040", "_a", "(BYTE) [1 10 ]") +
                 SymbolLine("0x00FFE080", "_m", "(LONG) [4 2 0 0 3 ]") +
                 SymbolLine("0x00FFE090", "_e", "(VOID) ") +
                 SymbolLine("0x00FFE0A0", "_last", "(LGDL) ")));
  // Every class 2 and 4 symbol of kinds 0, 1 and 3 counts, "lost" included.
  EXPECT_EQ(run.counters.symbols, 10u);
  EXPECT_EQ(run.line_work, Crlf("-****  C:\\p\n+****  main.c\n"));
}

TEST(SysrofConvert, SymbolTypeTexts) {
  struct Case {
    std::uint8_t type_class;
    std::uint32_t size;
    const char* text;
  };
  const Case cases[] = {
      {2, 0, "(BYTE)"}, {2, 77, "(BYTE)"}, {3, 1, "(BYTE)"}, {3, 2, "(WORD)"},
      {3, 4, "(LONG)"}, {3, 8, "(VOID)"},  {4, 4, "(FLOT)"}, {4, 8, "(DBLE)"},
      {4, 10, "(LGDL)"}, {4, 2, "(VOID)"}, {1, 4, "(VOID)"}, {0, 0, "(VOID)"},
  };
  for (const Case& c : cases) {
    SysrofBuilder image = Start();
    image.Symbol(Global(0, "_v", 0)).SymbolType(c.type_class, c.size);
    const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
    EXPECT_EQ(run.symbols, Crlf(SymbolLine("0x00FFE000", "_v", std::string(c.text) + " ")))
        << int(c.type_class) << " " << c.size;
  }
}

TEST(SysrofConvert, LongNamesAreNotCut) {
  const std::string name(200, 'n');
  SysrofBuilder image = Start();
  const std::string file = std::string(253, 'f') + ".c";  // the longest counted name
  image.SourceFile(file, true)
      .Symbol(Local(0, name, 4)).SymbolType(3, 2);
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_EQ(run.symbols, Crlf("0x00FFE004 " + name + "@" + file + " (WORD) \n"));
}

TEST(SysrofConvert, AddressWidths) {
  for (const unsigned width : {1u, 2u, 4u}) {
    SysrofBuilder image;
    image.Header(2, 0, width)
        .Sections({{kCode, 0x10}, {kData, 0x20}}, width)
        .SourceFile("m.c", true)
        .Lines({{0, 5, kCode, 0x7, 1}, {0, 6, kCode, 0x9, 0}}, width)
        .Symbol(Global(0, "_v", 0x3), width)
        .SymbolType(3, 2, width)
        .Array({{0, 12}, {0, 3}}, width);
    const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
    EXPECT_TRUE(run.converted) << width;
    EXPECT_EQ(run.line_work, Crlf("****  m.c\n0x00000017     5\n0x00000019     6\n")) << width;
    EXPECT_EQ(run.symbols, Crlf(SymbolLine("0x00000023", "_v", "(WORD) [2 12 3 ]"))) << width;
  }
}

// Every field of a record is read with the header's address width, and the
// fixed entry layouts leave room for 4 bytes at most: other widths are refused.
TEST(SysrofConvert, HeaderVersionsAndWidths) {
  struct Case {
    unsigned high, low, width;
    bool converted;
  };
  const Case cases[] = {
      {0, 1, 4, false}, {0, 0, 4, false}, {0, 2, 4, true}, {2, 0, 4, true}, {9, 9, 4, true},
      {2, 0, 0, false}, {2, 0, 3, false}, {2, 0, 8, false}, {2, 0, 15, false}, {2, 0, 2, true},
  };
  for (const Case& c : cases) {
    SysrofBuilder image;
    image.SourceFile("a.c", true).Header(c.high, c.low, c.width).SourceFile("b.c", true);
    const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
    EXPECT_EQ(run.converted, c.converted) << c.high << c.low << " width " << c.width;
    // What came before the header stays written.
    EXPECT_EQ(run.line_work, Crlf(c.converted ? "****  a.c\n****  b.c\n" : "****  a.c\n"));
  }
  SysrofBuilder short_header;
  short_header.Record(testing::kSysrofHeader, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0x32, 0x30, 0, 0, 0});  // no byte 21
  EXPECT_FALSE(ConvertSysrofInMemory(short_header.bytes()).converted);
}

TEST(SysrofConvert, BadFragmentEndsTheConversionAndKeepsWhatWasWritten) {
  struct Case {
    const char* what;
    SysrofBuilder tail;
  };
  Case cases[] = {
      {"sum 0xFE", SysrofBuilder().Fragment(0xC0, testing::sysrof_data::SourceFile("b.c"), -1)},
      {"length 0", SysrofBuilder().Raw({0x80, 0x00, 0x7F})},
      {"length 2", SysrofBuilder().Raw({0xC0, 0x02, 0x3D})},
  };
  for (Case& c : cases) {
    SysrofBuilder image = Start();
    image.SourceFile("a.c", true).Lines({{0, 1, kCode, 0, 0}}).Symbol(Global(1, "_f", 0));
    image.Raw(c.tail.bytes()).SourceFile("c.c", true);
    const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
    EXPECT_FALSE(run.converted) << c.what;
    EXPECT_EQ(run.line_work, Crlf("****  a.c\n0x00001000     1\n")) << c.what;
    EXPECT_EQ(run.symbols, Crlf(SymbolLine("0x00FFE000", "_f", "(VOID)"))) << c.what;
  }
}

TEST(SysrofConvert, ThreeFragmentRecord) {
  const auto lines = testing::sysrof_data::Lines({{0, 4, kCode, 0x2, 0}, {0, 5, kCode, 0x4, 0}});
  SysrofBuilder image = Start();
  image.RecordInFragments(testing::kSysrofLine, lines, {3, 20, lines.size() - 23}, 0x12);
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_TRUE(run.converted);
  EXPECT_EQ(run.line_work, Crlf("0x00001002     4\n0x00001004     5\n"));
}

// The record after a symbol type record is looked at before it is acted on.
TEST(SysrofConvert, LookAheadAfterSymbolType) {
  struct Case {
    const char* what;
    SysrofBuilder tail;
    bool converted;
    std::string symbols;
    std::string line_work;
  };
  const std::string line = SymbolLine("0x00FFE002", "_v", "(WORD) ");
  Case cases[] = {
      {"a source file record, acted on next", SysrofBuilder().SourceFile("n.c", true), true, line,
       "****  n.c\n"},
      {"end of image", SysrofBuilder(), true, line, ""},
      {"record cut by the end of image",
       SysrofBuilder().Raw({0xCE, 0x10, 0x00}), true, line, ""},
      {"bad checksum", SysrofBuilder().Fragment(0xCE, {0, 0, 0, 0, 0}, 3), false, line, ""},
      {"array record split in two fragments",
       SysrofBuilder().RecordInFragments(testing::kSysrofArray,
                                         testing::sysrof_data::Array({{0, 7}}), {6, 10}),
       true, SymbolLine("0x00FFE002", "_v", "(WORD) [1 7 ]"), ""},
      {"array record without its count byte",
       SysrofBuilder().Record(testing::kSysrofArray, {0, 0, 0, 0}), true, line, ""},
      {"array entry missing from the record",
       SysrofBuilder().Record(testing::kSysrofArray, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0,
                                                      0}),
       true, SymbolLine("0x00FFE002", "_v", "(WORD) [2 6 0 ]"), ""},
  };
  for (Case& c : cases) {
    SysrofBuilder image = Start();
    image.Symbol(Global(0, "_v", 2)).SymbolType(3, 2).Raw(c.tail.bytes());
    const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
    EXPECT_EQ(run.converted, c.converted) << c.what;
    EXPECT_EQ(run.symbols, Crlf(c.symbols)) << c.what;
    EXPECT_EQ(run.line_work, Crlf(c.line_work)) << c.what;
  }
}

// An array record not right after a symbol type record is passed over.
TEST(SysrofConvert, ArrayRecordElsewhereIsPassedOver) {
  SysrofBuilder image = Start();
  image.Array({{0, 4}}).Symbol(Global(0, "_v", 2)).Array({{0, 4}}).SymbolType(3, 4);
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_TRUE(run.converted);
  EXPECT_EQ(run.symbols, Crlf(SymbolLine("0x00FFE002", "_v", "(LONG) ")));
}

// Records too short for what they declare never read outside their data.
TEST(SysrofConvert, ShortRecordsAndHugeCounts) {
  using testing::kSysrofDebugSymbol;
  using testing::kSysrofLine;
  using testing::kSysrofSection;
  using testing::kSysrofSourceFile;
  using testing::kSysrofSymbolType;
  SysrofBuilder image = Start();
  image.Record(kSysrofSection, testing::sysrof_data::Sections({{kCode, 0x5000}}, 4, 65535))
      .Record(kSysrofSourceFile, {0, 0, 0, 0, 0x80})          // no length byte: ignored
      .Record(kSysrofSourceFile, {0, 0, 0, 0, 0x80, 40, 'a', 'b'})  // name cut to "ab"
      .Record(kSysrofLine, testing::sysrof_data::Lines({{0, 8, kCode, 2, 0}}, 4, 65535))
      .Record(kSysrofLine, testing::sysrof_data::Lines({{0, 9, kCode, 4, 60000}}, 4, 3))
      .Record(kSysrofLine, {0xFF})                             // count cut in half
      .Record(kSysrofDebugSymbol, {})                          // empty: passed over
      .Symbol(Global(0, "_v", 6))
      .Record(kSysrofSymbolType, {3, 0, 0})                    // size cut: symbol dropped
      .Record(kSysrofDebugSymbol, {Kind(0), 0, 1, 2, 'x'})     // name cut: dropped
      .SymbolType(3, 4)
      .Symbol(Global(0, "_w", 8)).SymbolType(3, 4);
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_TRUE(run.converted);
  EXPECT_EQ(run.line_work, Crlf("****  ab\n0x00005002     8\n0x00005004     9\n"));
  EXPECT_EQ(run.symbols, Crlf(SymbolLine("0x00FFE008", "_w", "(LONG) ")));
  EXPECT_EQ(run.counters.symbols, 2u);
}

// A record of more than 65,536 data bytes loses none of its entries.
TEST(SysrofConvert, LargeLineRecordComesWhole) {
  std::vector<LineEntry> entries;
  std::string expected;
  for (std::uint32_t i = 0; i < 5000; ++i) {
    entries.push_back({0, static_cast<std::uint16_t>(i + 1), kCode, i * 2, 0});
    expected += FormatText("0x%08X %5u\n", 0x1000 + i * 2, i + 1);
  }
  SysrofBuilder image = Start();
  image.Lines(entries);
  const InMemoryConversion run = ConvertSysrofInMemory(image.bytes());
  EXPECT_TRUE(run.converted);
  EXPECT_EQ(run.counters.lines, 5000u);
  EXPECT_EQ(run.line_work, Crlf(expected));
}

// Every prefix of a good image converts without reading past it: a record
// cut by the end is dropped, so the line work file is a prefix of the whole
// one and the listing holds only whole lines.
TEST(SysrofConvert, TruncatedAtEveryByte) {
  const auto whole = testing::BuildExampleSysrof();
  const InMemoryConversion full = ConvertSysrofInMemory(whole);
  ASSERT_TRUE(full.converted);
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + length);
    const InMemoryConversion run = ConvertSysrofInMemory(prefix);
    EXPECT_TRUE(run.converted) << length;
    EXPECT_EQ(full.line_work.compare(0, run.line_work.size(), run.line_work), 0) << length;
    EXPECT_TRUE(run.symbols.empty() || run.symbols.ends_with("\r\n")) << length;
    EXPECT_LE(run.counters.lines, full.counters.lines) << length;
  }
}

// Any byte of a good image overwritten: the conversion ends either way, and
// the files hold whole lines only. A changed byte anywhere but in a length
// byte breaks its fragment's checksum, so the conversion fails. (Run under
// the sanitizers, this also shows that no read leaves the image or a record.)
TEST(SysrofConvert, CorruptedBytesEndCleanly) {
  const auto whole = testing::BuildExampleSysrof();
  std::vector<bool> length_byte(whole.size(), false);
  for (std::size_t pos = 0; pos + 1 < whole.size(); pos += whole[pos + 1]) {
    length_byte[pos + 1] = true;
  }
  for (std::size_t pos = 0; pos < whole.size(); ++pos) {
    for (const std::uint8_t value : {0x00, 0x02, 0x80, 0xFF}) {
      if (value == whole[pos]) continue;
      auto image = whole;
      image[pos] = value;
      const InMemoryConversion run = ConvertSysrofInMemory(image);
      EXPECT_TRUE(run.line_work.empty() || run.line_work.ends_with("\r\n")) << pos;
      EXPECT_TRUE(run.symbols.empty() || run.symbols.ends_with("\r\n")) << pos;
      if (!length_byte[pos]) {
        EXPECT_FALSE(run.converted) << pos;
      }
    }
  }
}

// The run state lives in the converter: a second conversion gives the same.
TEST(SysrofConvert, ConvertingTwiceGivesTheSame) {
  const auto image = testing::BuildExampleSysrof();
  const InMemoryConversion first = ConvertSysrofInMemory(image);
  const InMemoryConversion second = ConvertSysrofInMemory(image);
  EXPECT_EQ(first.line_work, second.line_work);
  EXPECT_EQ(first.symbols, second.symbols);
  EXPECT_EQ(first.counters.symbols, second.counters.symbols);
  EXPECT_FALSE(first.symbols.empty());
}

}  // namespace
}  // namespace quenmar::sysrof
