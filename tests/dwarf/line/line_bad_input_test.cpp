// Damaged .debug_line data: lengths that point outside the unit, the section
// or the file, tables beyond their capacity, names without their zero. The
// pass must stay inside the image, end, and write what it can.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dwarf_line_builder.h"
#include "support/line_pass_harness.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::DebugLineSection;
using testing::LinePassHarness;
using testing::LineUnitBuilder;

std::string Sequence(const std::string& file, const std::string& rows) {
  return "#LNE_start_sequence#\n-****  (null)\n+****  " + file + "\n" + rows +
         "$LNE_end_sequence=\n";
}

LineUnitBuilder SmallUnit(const std::string& file, std::uint32_t address) {
  LineUnitBuilder unit;
  unit.AddFile(file).SetAddress(address).AdvanceLine(1).Copy().AdvancePc(2).EndSequence();
  return unit;
}

std::string SmallUnitOutput(const std::string& file, std::uint32_t address) {
  return Sequence(file, testing::FormatRow(address, 2) + testing::FormatRow(address + 2, 3));
}

// A line_range of 0 cannot divide: special opcodes then take quotient and
// remainder 0, so they move the line back by one and the address not at all.
TEST(LineBadInput, LineRangeZero) {
  LineUnitBuilder unit;
  unit.LineRange(0).AddFile("m.c");
  unit.SetAddress(0x100).AdvanceLine(9).Special(0x14).ConstAddPc().AdvancePc(2).EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf(Sequence("m.c", "+0x00000100     9\n+0x00000100    10\n+0x00000102    11\n")));
}

TEST(LineBadInput, ExtendedOpcodeRunningPastTheUnitMovesTheNextUnit) {
  const LineUnitBuilder skipped = SmallUnit("b.c", 0x200);
  const auto skipped_size = static_cast<std::uint32_t>(skipped.Build().size());
  LineUnitBuilder first;
  first.AddFile("a.c").SetAddress(0x100).EndSequence();
  first.Extended(0x80, {}, 1 + skipped_size);  // its length covers the next unit
  LinePassHarness h;
  EXPECT_EQ(h.Run(DebugLineSection({first, skipped, SmallUnit("c.c", 0x300)})),
            Crlf(Sequence("a.c", "+0x00000100     1\n") + SmallUnitOutput("c.c", 0x300)));
}

TEST(LineBadInput, ExtendedLengthZeroReadsTheSubOpcodeAgain) {
  LineUnitBuilder unit;
  unit.AddFile("m.c").SetAddress(0x10).AdvanceLine(1);
  unit.RawProgram({0x00, 0x00, 0x01});  // end_sequence, then the 0x01 as DW_LNS_copy
  unit.AdvancePc(2).EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf(Sequence("m.c", "+0x00000010     2\n+0x00000010     1\n+0x00000012     2\n")));
}

TEST(LineBadInput, HugeExtendedLengthEndsTheSection) {
  LineUnitBuilder first;
  first.AddFile("a.c").SetAddress(0x100).EndSequence().Extended(0x80, {}, 0xFFFFFFFFu);
  LinePassHarness h;
  EXPECT_EQ(h.Run(DebugLineSection({first, SmallUnit("b.c", 0x200)})),
            Crlf(Sequence("a.c", "+0x00000100     1\n")));
}

TEST(LineBadInput, LengthsPointingOutsideTheFile) {
  struct Case {
    const char* what;
    LineUnitBuilder unit;
    std::optional<std::uint32_t> section_size;
    std::string expected;
  };
  const Case cases[] = {
      {"unit_length", SmallUnit("a.c", 0x10).UnitLength(0xFFFFFFF0u), {}, SmallUnitOutput("a.c", 0x10)},
      {"section size", SmallUnit("a.c", 0x10), 0xFFFFFF00u, SmallUnitOutput("a.c", 0x10)},
      // the program would start beyond the file: no opcode is read
      {"header_length", SmallUnit("a.c", 0x10).HeaderLength(0x7FFFFFFFu), {}, Sequence("a.c", "")},
  };
  for (const Case& c : cases) {
    LinePassHarness h;
    h.section_size = c.section_size;
    EXPECT_EQ(h.Run(c.unit.Build()), Crlf(c.expected)) << c.what;
  }
}

TEST(LineBadInput, UnitLengthPastTheSectionReadsOnInsideTheFile) {
  // The section header claims only the first unit; its unit_length claims
  // both, so its program decodes the second unit's bytes as opcodes.
  const LineUnitBuilder second = SmallUnit("b.c", 0x200);
  const auto second_size = static_cast<std::uint32_t>(second.Build().size());
  LineUnitBuilder first = SmallUnit("a.c", 0x100);
  const auto first_size = static_cast<std::uint32_t>(first.Build().size());
  first.UnitLength(first_size - 4 + second_size);
  LinePassHarness h;
  h.section_size = first_size;
  const std::string out = h.Run(DebugLineSection({first, second}));
  EXPECT_EQ(out.rfind(Crlf(SmallUnitOutput("a.c", 0x100).substr(0, 40)), 0), 0u);
  EXPECT_EQ(out.find("+****  b.c"), std::string::npos);  // no second unit
  EXPECT_EQ(out.substr(out.size() - 20), "$LNE_end_sequence=\r\n");
}

TEST(LineBadInput, MoreThan256Files) {
  LineUnitBuilder unit;
  for (int i = 1; i <= 255; ++i) unit.AddFile(FormatText("f%03d.h", i));
  unit.AddFile("main.c");                                       // the 256th: read
  for (int i = 0; i < 40; ++i) unit.AddFile("late.c", 0);       // not read
  unit.SetAddress(0x10).Copy().SetFile(257).EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n-****  (null)\n+****  main.c\n+0x00000010     1\n"
                 "/****  SrcNameOverIndex(257) Regs(256)\n+0x00000010     1\n"
                 "$LNE_end_sequence=\n"));
}

TEST(LineBadInput, MoreThan256Directories) {
  LineUnitBuilder unit;
  for (int i = 1; i <= 300; ++i) unit.Directory(FormatText("d%03d", i));
  // The file table still starts after the 300th name.
  unit.AddFile("m.c", 127).AddFile("x.h", 5);
  unit.SetAddress(0x10).EndSequence();
  LinePassHarness h;
  h.options.include_files = kOn;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n-****  d127\n+****  m.c\n+0x00000010     1\n"
                 "$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n-****  d005\n+****  x.h\n$LNE_end_sequence=\n"));
}

TEST(LineBadInput, NamesWithoutTheirZeroAtTheEndOfTheFile) {
  struct Case {
    std::string tables;
    std::string expected;
  };
  const Case cases[] = {
      // no file entry: the unit gets one empty file, which -f lists as well
      {"C:\\dir-without-end",
       "#LNE_start_sequence#\n$LNE_end_sequence=\n#LNE_start_sequence#\n$LNE_end_sequence=\n"},
      {std::string("\0main.c", 7), Sequence("main.c", "")},
      {std::string("d\0\0main.c\0\x01", 11), "#LNE_start_sequence#\n-****  d\n+****  main.c\n"
                                              "$LNE_end_sequence=\n"},
  };
  for (const Case& c : cases) {
    LineUnitBuilder unit;
    unit.RawTables(c.tables);
    LinePassHarness h;
    h.options.dump = kOn;
    h.options.include_files = kOn;
    const std::string out = h.Run(unit.Build());
    EXPECT_NE(out.find(Crlf(c.expected.substr(0, 22))), std::string::npos) << c.tables;
    std::string rows_and_files;  // the lines the viewer reads, without the trace
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find("\r\n", at);
      if (out[at] != '/') rows_and_files += out.substr(at, end + 2 - at);
      at = end + 2;
    }
    EXPECT_EQ(rows_and_files, Crlf(c.expected)) << c.tables;
  }
}

// Every prefix of a good section, with every switch that adds work: the
// pass ends, writes one start and one end line per unit it began, and
// never reads outside the image (the sanitizer build checks that).
TEST(LineBadInput, EveryPrefixOfAGoodSection) {
  LineUnitBuilder unit;
  unit.Directory("src").AddFile("a.h", 1).AddFile("main.c", 1);
  unit.SetAddress(0x1000).AdvanceLine(3).Copy().Special(0x1C).SetFile(2).ConstAddPc();
  unit.FixedAdvancePc(4).DefineFile({"x.c", 1, 2, 3}).EndSequence();
  const auto section = DebugLineSection({unit, SmallUnit("b.c", 0x2000)});
  for (std::size_t size = 1; size < section.size(); ++size) {
    const std::vector<std::uint8_t> prefix(section.begin(), section.begin() + size);
    LinePassHarness h;
    h.options.dump = kOn;
    h.options.include_files = kOn;
    h.section_size = static_cast<std::uint32_t>(section.size());  // claims more than there is
    const std::string out = h.Run(prefix);
    std::size_t starts = 0, ends = 0;
    for (std::size_t at = out.find("#LNE_start_sequence#"); at != std::string::npos;
         at = out.find("#LNE_start_sequence#", at + 1)) {
      ++starts;
    }
    for (std::size_t at = out.find("$LNE_end_sequence="); at != std::string::npos;
         at = out.find("$LNE_end_sequence=", at + 1)) {
      ++ends;
    }
    EXPECT_GE(starts, 1u) << size;
    EXPECT_EQ(starts, ends) << size;
  }
}

}  // namespace
}  // namespace quenmar
