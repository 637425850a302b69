// The .debug_line pass as the line work file shows it: whole-output golden
// comparisons of what one or more units write. Each fixture is made by
// LineUnitBuilder; the expected texts were worked out by hand from the
// program's opcodes (address, line and the order of the rows).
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

// The example program: set_address 0x1000, advance_line 9, copy, special
// opcode 0x1C (one line and 4 bytes under opcode_base 10, line_range 4),
// advance_pc 4, end_sequence.
LineUnitBuilder ExampleUnit(bool big_endian = true) {
  LineUnitBuilder unit(big_endian, 2);
  unit.OpcodeBase(10).LineRange(4).MinimumInstructionLength(1);
  unit.Directory("C:\\work\\src").AddFile("main.c", 1);
  unit.SetAddress(0x1000).AdvanceLine(9).Copy().Special(0x1C).AdvancePc(4).EndSequence();
  return unit;
}

TEST(LinePass, ExampleProgramOnSh) {
  LinePassHarness h;
  EXPECT_EQ(h.Run(ExampleUnit().Build()),
            Crlf("#LNE_start_sequence#\n"
                 "-****  C:\\work\\src\n"
                 "+****  main.c\n"
                 "+0x00001000    10\n"
                 "+0x00001000    11\n"  // the special opcode's row before its advance
                 "+0x00001004    11\n"  // a further address of line 11
                 "+0x00001008    12\n"  // the end address, one line below the last
                 "$LNE_end_sequence=\n"));
  EXPECT_EQ(h.counters.lines, 4u);
  EXPECT_EQ(h.counters.symbols, 0u);
}

TEST(LinePass, ExampleProgramOnShWithInlineDelete) {
  LinePassHarness h;
  h.options.inline_delete = kOn;
  EXPECT_EQ(h.Run(ExampleUnit().Build()),
            Crlf("#LNE_start_sequence#\n"
                 "-****  C:\\work\\src\n"
                 "+****  main.c\n"
                 "+0x00001000    10\n"
                 "+0x00001000    11\n"
                 "+0x00001008    12\n"
                 "$LNE_end_sequence=\n"));
  EXPECT_EQ(h.counters.lines, 3u);
}

TEST(LinePass, ExampleProgramOnRx) {
  LinePassHarness h;
  h.big_endian = false;
  h.machine = elf::kMachineRx;
  EXPECT_EQ(h.Run(ExampleUnit(false).Build()),
            Crlf("#LNE_start_sequence#\n"
                 "-****  C:\\work\\src\n"
                 "+****  main.c\n"
                 "+0x00001000    10\n"
                 "+0x00001004    11\n"
                 "+0x00001008    12\n"
                 "$LNE_end_sequence=\n"));
}

TEST(LinePass, LineBaseOfTheHeaderIsNotUsed) {
  LinePassHarness h;
  LinePassHarness reference;
  EXPECT_EQ(h.Run(ExampleUnit().LineBase(-3).Build()), reference.Run(ExampleUnit().Build()));
}

// The directory list is read at offset 24 (version 2) or 27 (version 3),
// where opcode_base 10 or 13 would put it, whatever opcode_base says.
TEST(LinePass, HeaderLayoutFollowsTheVersionNotOpcodeBase) {
  struct Case {
    std::uint16_t version;
    std::uint8_t opcode_base;
    std::string directory;
  };
  const Case cases[] = {
      {2, 10, "C:\\src"}, {3, 13, "C:\\src"}, {3, 10, "src"},
      {2, 13, ""},  // the tenth standard_opcode_lengths byte, 0, ends the list
  };
  for (const Case& c : cases) {
    LineUnitBuilder unit(true, c.version);
    unit.OpcodeBase(c.opcode_base).Directory("C:\\src");
    LinePassHarness h;
    h.options.dump = kOn;
    const std::string out = h.Run(unit.Build());
    EXPECT_NE(out.find("/directories {" + c.directory + "}\r\n"), std::string::npos)
        << c.version << " " << int{c.opcode_base};
  }
}

// Units of one section with other header values step their special
// opcodes by their own values, also after a unit with the first ones again:
// one section gives what its units give one by one.
TEST(LinePass, EachUnitStepsByItsOwnHeaderValues) {
  struct Header {
    std::uint8_t opcode_base;
    std::uint8_t line_range;
    std::uint8_t minimum_instruction_length;
  };
  const Header headers[] = {{10, 4, 1}, {13, 8, 2}, {10, 4, 1}, {10, 0, 4}, {13, 14, 1}};
  std::vector<LineUnitBuilder> units;
  std::string one_by_one;
  for (const Header& header : headers) {
    LineUnitBuilder unit;
    unit.OpcodeBase(header.opcode_base)
        .LineRange(header.line_range)
        .MinimumInstructionLength(header.minimum_instruction_length);
    unit.AddFile("m.c").SetAddress(0x100).AdvanceLine(20);
    for (const std::uint8_t opcode : {0x1C, 0x30, 0x55, 0xFF}) unit.Special(opcode);
    unit.EndSequence();
    units.push_back(unit);
    one_by_one += LinePassHarness().Run(unit.Build());
  }
  EXPECT_EQ(LinePassHarness().Run(DebugLineSection(units)), one_by_one);
}

TEST(LinePass, SourceFileIsTheFirstWithASourceExtension) {
  LineUnitBuilder unit;
  unit.Directory("inc").Directory("src");
  unit.AddFile("stdio.h", 1).AddFile("main.c", 2).AddFile("other.c", 2);
  unit.SetAddress(0x400).Copy().SetFile(1).Special(0x10).SetFile(3).EndSequence();
  LinePassHarness h;
  h.options.include_files = kOn;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n"
                 "-****  src\n"
                 "+****  main.c\n"
                 "+0x00000400     1\n"  // set_file flushes the pending rows first
                 "-****  src\n"
                 "+****  main.c\n"
                 "+0x00000400     2\n"
                 "+0x00000401     2\n"
                 "-****  src\n"
                 "+****  main.c\n"  // set_file 3 still names the unit's source file
                 "+0x00000401     1\n"  // nothing pending: the end row is line 1
                 "$LNE_end_sequence=\n"
                 // -f: the files no unit wrote as its source, in list order
                 "#LNE_start_sequence#\n"
                 "-****  inc\n"
                 "+****  stdio.h\n"
                 "$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n"
                 "-****  src\n"
                 "+****  other.c\n"
                 "$LNE_end_sequence=\n"));
}

TEST(LinePass, SourceExtensionsIgnoreLetterCaseAndNeedTheWholeExtension) {
  struct Case {
    std::vector<std::string> files;
    std::string chosen;  // "" when no file qualifies
  };
  const Case cases[] = {
      {{"a.cpp", "b.h", "c.C"}, "c.C"},
      {{"x.s", "y.c"}, "x.s"},
      {{"boot.ASM"}, "boot.ASM"},
      {{"vec.src"}, "vec.src"},
      {{"vec.sr", "a.c.h", "noext"}, ""},
      {{"dir.c\\file"}, ""},  // the extension is taken from the last "."
  };
  for (const Case& c : cases) {
    LineUnitBuilder unit;
    for (const std::string& name : c.files) unit.AddFile(name);
    unit.SetAddress(0x10).EndSequence();
    LinePassHarness h;
    const std::string file_lines =
        c.chosen.empty() ? "" : "-****  (null)\n+****  " + c.chosen + "\n";
    EXPECT_EQ(h.Run(unit.Build()), Crlf("#LNE_start_sequence#\n" + file_lines +
                                        "+0x00000010     1\n$LNE_end_sequence=\n"))
        << c.files[0];
  }
}

TEST(LinePass, SetFileBeyondTheFilesWritesTheOverIndexComment) {
  LineUnitBuilder unit;
  unit.AddFile("main.c").AddFile("main.h");
  unit.SetAddress(0x20).Copy().SetFile(3).EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n"
                 "-****  (null)\n"
                 "+****  main.c\n"
                 "+0x00000020     1\n"
                 "/****  SrcNameOverIndex(3) Regs(2)\n"
                 "+0x00000020     1\n"  // the end row: the flush left nothing pending
                 "$LNE_end_sequence=\n"));
}

TEST(LinePass, DirectoryLinesWithAndWithoutDirectoryInfo) {
  struct Case {
    std::uint32_t directory;
    bool directory_info;
    std::string line;
  };
  const Case cases[] = {
      {0, true, "-****  (null)\n"},
      {0, false, "/****  (null)\n"},
      {2, true, "-****  D:\\two\n"},
      {2, false, "/****  D:\\two\n"},
      {3, true, "/****  DirNameOverIndex(3) Regs(2)\n"},
      {3, false, "/****  DirNameOverIndex(3) Regs(2)\n"},
      {0x80, true, "-****  (null)\n"},  // taken as a signed 8-bit value: below 1
      {0x101, true, "-****  C:\\one\n"},  // only the low 8 bits are kept
  };
  for (const Case& c : cases) {
    LineUnitBuilder unit;
    unit.Directory("C:\\one").Directory("D:\\two").AddFile("m.c", c.directory);
    unit.SetAddress(0).EndSequence();
    LinePassHarness h;
    if (!c.directory_info) h.options.directory_info = kOff;
    EXPECT_EQ(h.Run(unit.Build()), Crlf("#LNE_start_sequence#\n" + c.line +
                                        "+****  m.c\n+0x00000000     1\n$LNE_end_sequence=\n"))
        << c.directory << " " << c.directory_info;
  }
}

TEST(LinePass, IncludeSequencesWithoutDirectoryInfoAndEmptyDirectory) {
  LineUnitBuilder unit;
  unit.Directory("C:\\inc").AddFile("main.c").AddFile("a.h", 1).AddFile("b.h", 0).AddFile("c.h", 9);
  unit.SetAddress(0).EndSequence();
  LinePassHarness h;
  h.options.include_files = kOn;
  h.options.directory_info = kOff;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n/****  (null)\n+****  main.c\n+0x00000000     1\n"
                 "$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n/****  C:\\inc\n+****  a.h\n$LNE_end_sequence=\n"
                 // no directory name: index 0, or beyond the unit's directories
                 "#LNE_start_sequence#\n+****  b.h\n$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n+****  c.h\n$LNE_end_sequence=\n"));
}

TEST(LinePass, IncludeListSharesEntriesAcrossLetterCaseAndCarriesTheUsedMark) {
  LineUnitBuilder first;
  first.AddFile("main.c").AddFile("util.c").AddFile("Common.h");
  first.SetAddress(0x100).EndSequence();
  LineUnitBuilder second;
  // util.c was only listed by the first unit and is the source file here;
  // COMMON.H is the first unit's Common.h in capitals.
  second.AddFile("util.c").AddFile("COMMON.H").AddFile("main.c");
  second.SetAddress(0x200).EndSequence();
  LinePassHarness h;
  h.options.include_files = kOn;
  EXPECT_EQ(h.Run(DebugLineSection({first, second})),
            Crlf("#LNE_start_sequence#\n-****  (null)\n+****  main.c\n+0x00000100     1\n"
                 "$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n-****  (null)\n+****  util.c\n+0x00000200     1\n"
                 "$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n+****  Common.h\n$LNE_end_sequence=\n"));
}

TEST(LinePass, WithoutIncludeFilesNoRowLessSequences) {
  LineUnitBuilder unit;
  unit.AddFile("x.h").AddFile("main.c").SetAddress(0).EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()), Crlf("#LNE_start_sequence#\n-****  (null)\n+****  main.c\n"
                                      "+0x00000000     1\n$LNE_end_sequence=\n"));
}

// Opcode 10 is special under DWARF 2 and DW_LNS_set_prologue_end under DWARF
// 3; the DWARF version of the run decides, not the unit's version.
TEST(LinePass, OpcodeTenByDwarfVersionOfTheRun) {
  struct Case {
    std::uint16_t unit_version;
    std::uint32_t run_version;
    std::string rows;
  };
  const Case cases[] = {
      // opcode 10 - opcode_base 10 = 0: line -1, address +0, row at 0x2000
      {2, 2, "+0x00002000     4\n+0x00002000     5\n+0x00002002     6\n"},
      {2, 3, "+0x00002000     5\n+0x00002002     6\n"},
      // a version-3 header (opcode_base 13) in a DWARF 2 run: 10 - 13 = -3
      // gives the line -3 % 4 - 1 = -4 and the address -3 / 4 = 0
      {3, 2, "+0x00002000     1\n+0x00002000     5\n+0x00002002     6\n"},
      {3, 3, "+0x00002000     5\n+0x00002002     6\n"},
      // above DWARF 3 every opcode from 6 up except 9 does nothing
      {2, 4, "+0x00002000     5\n+0x00002002     6\n"},
  };
  for (const Case& c : cases) {
    LineUnitBuilder unit(true, c.unit_version);
    unit.LineRange(4).AddFile("m.c");
    unit.SetAddress(0x2000).AdvanceLine(4).Copy().Op(10).AdvancePc(2).EndSequence();
    LinePassHarness h;
    h.dwarf_version = c.run_version;
    EXPECT_EQ(h.Run(unit.Build()),
              Crlf("#LNE_start_sequence#\n-****  (null)\n+****  m.c\n" + c.rows +
                   "$LNE_end_sequence=\n"))
        << c.unit_version << " " << c.run_version;
  }
}

TEST(LinePass, OpcodesElevenAndTwelve) {
  LineUnitBuilder unit(true, 3);
  unit.LineRange(4).AddFile("m.c");
  unit.SetAddress(0x10).Copy().SetEpilogueBegin().SetIsa(0x300).Special(13 + 5).EndSequence();
  LinePassHarness dwarf3;
  dwarf3.dwarf_version = 3;
  // Special 18: adjusted 5, line +0, address +1; the further address 0x11 is
  // in no slot, so the end row takes it as well.
  EXPECT_EQ(dwarf3.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n-****  (null)\n+****  m.c\n"
                 "+0x00000010     1\n+0x00000011     1\n+0x00000011     2\n"
                 "$LNE_end_sequence=\n"));
}

TEST(LinePass, UnitWithoutEndOfSequenceWritesNoRows) {
  LineUnitBuilder open;
  open.AddFile("a.c").SetAddress(0x100).AdvanceLine(5).Copy().AdvancePc(8);
  LineUnitBuilder closed;
  closed.AddFile("b.c").SetAddress(0x200).Copy().AdvancePc(2).EndSequence();
  LinePassHarness h;
  // The first unit's rows are dropped when the next unit clears the table.
  EXPECT_EQ(h.Run(DebugLineSection({open, closed})),
            Crlf("#LNE_start_sequence#\n-****  (null)\n+****  a.c\n$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n-****  (null)\n+****  b.c\n"
                 "+0x00000200     1\n+0x00000202     2\n$LNE_end_sequence=\n"));
  EXPECT_EQ(h.counters.lines, 2u);
}

TEST(LinePass, EndOfSequenceWithoutPendingRowsWritesLineOne) {
  LineUnitBuilder unit;
  unit.AddFile("m.c").SetAddress(0x3000).EndSequence().AdvancePc(6).EndSequence();
  LinePassHarness h;
  // The second sequence continues from the previous address.
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n-****  (null)\n+****  m.c\n"
                 "+0x00003000     1\n+0x00003006     1\n$LNE_end_sequence=\n"));
}

TEST(LinePass, FurtherAddressesEndAtTenThousandPerUnit) {
  LineUnitBuilder unit;
  unit.AddFile("m.c").SetAddress(0x10000).AdvanceLine(4);  // line 5 at 0x10000
  for (int i = 0; i < 10005; ++i) unit.AdvancePc(2).Copy();
  unit.EndSequence();
  // A second sequence in the same unit finds the further-address list full.
  unit.SetAddress(0x90000).Copy().AdvancePc(2).Copy().EndSequence();
  LineUnitBuilder next;
  next.AddFile("n.c").SetAddress(0x20).Copy().AdvancePc(2).Copy().EndSequence();

  LinePassHarness h;
  const std::string out = h.Run(DebugLineSection({unit, next}));
  std::string expected = "#LNE_start_sequence#\n-****  (null)\n+****  m.c\n+0x00010000     5\n";
  for (int i = 1; i <= 10000; ++i) expected += testing::FormatRow(0x10000 + 2 * i, 5);
  expected += testing::FormatRow(0x10000 + 2 * 10005, 6);  // end row at the last address
  expected += "+0x00090000     1\n+0x00090002     2\n$LNE_end_sequence=\n";
  // The next unit starts with an empty list again.
  expected += "#LNE_start_sequence#\n-****  (null)\n+****  n.c\n"
              "+0x00000020     1\n+0x00000022     1\n+0x00000022     2\n$LNE_end_sequence=\n";
  EXPECT_EQ(h.counters.lines, 1u + 10000u + 1u + 2u + 3u);
  EXPECT_TRUE(out == Crlf(expected)) << "the line work file differs";
}

TEST(LinePass, RowsComeOutInAscendingLineOrder) {
  LineUnitBuilder unit;
  unit.LineRange(4).AddFile("m.c");
  unit.SetAddress(0x100).AdvanceLine(29).Copy();                  // 30 at 0x100
  unit.AdvanceLine(-20).AdvancePc(2).Copy();                      // 10 at 0x102
  unit.AdvanceLine(10).AdvancePc(2).Copy();                       // 20 at 0x104
  unit.AdvanceLine(-10).AdvancePc(2).Copy();                      // 10 again at 0x106
  unit.AdvanceLine(-20).Copy();                                   // -10: dropped
  unit.AdvanceLine(100000).Copy();                                // 99990 at 0x106
  unit.AdvanceLine(10).Copy();                                    // 100000: dropped
  unit.EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf("#LNE_start_sequence#\n-****  (null)\n+****  m.c\n"
                 "+0x00000102    10\n+0x00000106    10\n+0x00000104    20\n+0x00000100    30\n"
                 "+0x00000106 99990\n$LNE_end_sequence=\n"));
}

TEST(LinePass, NoSectionWritesNothing) {
  LinePassHarness h;
  EXPECT_EQ(h.Run({}), "");
  h.section_size = 0;
  EXPECT_EQ(h.Run(ExampleUnit().Build()), "");
}

TEST(LinePass, AddressSizesOfSetAddress) {
  struct Case {
    std::uint32_t address_size;
    std::vector<std::uint8_t> field;  // big-endian
    std::string row;
  };
  // advance_pc puts 0x12345678 into the register first; set_address replaces
  // as many low bits as the run's address size reads.
  const Case cases[] = {
      {4, {0x00, 0x00, 0xAB, 0xCD}, "+0x0000ABCD     1\n"},
      {2, {0xAB, 0xCD}, "+0x1234ABCD     1\n"},
      {1, {0xCD}, "+0x123456CD     1\n"},
      {8, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xAB, 0xCD}, "+0x0000ABCD     1\n"},
      {3, {0xAB, 0xCD, 0xEF}, "+0x12345678     1\n"},  // no such size: nothing read
  };
  for (const Case& c : cases) {
    LineUnitBuilder unit;
    unit.AddFile("m.c").AdvancePc(0x12345678).Extended(2, c.field).Copy().EndSequence();
    LinePassHarness h;
    h.address_size = c.address_size;
    EXPECT_EQ(h.Run(unit.Build()), Crlf("#LNE_start_sequence#\n-****  (null)\n+****  m.c\n" +
                                        c.row + "$LNE_end_sequence=\n"))
        << c.address_size;
  }
}

}  // namespace
}  // namespace quenmar
