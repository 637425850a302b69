// Whole runs of the converter on builder-made ELF files: the line pass
// writes the work file, the finishing step turns it into the line file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/dwarf_line_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::DebugLineSection;
using testing::LineUnitBuilder;
using testing::RunQuenmar;
using testing::TempDir;

// Builds the opening lines expected in the line file. The usage line repeats the command line, so
// arguments needs its leading space and the switches in the order of the RunQuenmar call. Line
// ends are plain here; callers pass the whole text through Crlf.
std::string Header(const std::string& arguments, bool inline_delete, int version) {
  return std::string("/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n/usage: ") +
         QUENMAR_EXE + arguments + "\n" + (inline_delete ? "" : "/InlineDel=OFF\n") +
         "/Dwarf-Version[" + std::to_string(version) + "]\n";
}

// The version given here belongs to the whole image and is the one expected in the /Dwarf-Version
// line; each unit keeps its own builder's version, and the two may differ.
void WriteElf(const TempDir& dir, bool big_endian, std::uint16_t machine,
              std::uint16_t version, const std::vector<LineUnitBuilder>& units) {
  const auto image = testing::LineElf(big_endian, machine, version, DebugLineSection(units));
  dir.Write("in.abs", std::string(image.begin(), image.end()));
}

LineUnitBuilder ExampleUnit(bool big_endian, std::uint16_t version, const std::string& file) {
  LineUnitBuilder unit(big_endian, version);
  unit.OpcodeBase(10).LineRange(4).Directory("C:\\work\\src").AddFile(file, 1);
  unit.SetAddress(0x1000).AdvanceLine(9).Copy().Special(0x1C).AdvancePc(4).EndSequence();
  return unit;
}

TEST(LineFileProcess, ExampleProgramOnShAndRx) {
  struct Case {
    bool big_endian;
    std::uint16_t machine;
    std::uint16_t version;
    std::string rows;
  };
  // On SH (42) a special opcode also records its new line at the old address, hence 11 at 0x1000;
  // RX (173) has no such extra row.
  const Case cases[] = {
      {true, 42, 2,
       "+0x00001000    10\n+0x00001000    11\n+0x00001004    11\n+0x00001008    12\n"},
      {false, 173, 3, "+0x00001000    10\n+0x00001004    11\n+0x00001008    12\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // A DWARF 2 unit: the RX run's DWARF 3 leaves opcode 0x1C special.
    WriteElf(dir, c.big_endian, c.machine, c.version, {ExampleUnit(c.big_endian, 2, "main.c")});
    const auto result = RunQuenmar({"in.abs"}, dir.path());
    const std::size_t rows = std::count(c.rows.begin(), c.rows.end(), '\n');
    // The closing line break keeps lines=4 from matching a count such as 40.
    EXPECT_NE(result.output.find("complete symbols=0 lines=" + std::to_string(rows) + "\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(dir.Read("in.LIN"),
              Crlf(Header(" in.abs", false, c.version) +
                   "#LNE_start_sequence#\n-****  C:\\work\\src\n+****  main.c\n" + c.rows +
                   "$LNE_end_sequence=\n"))
        << c.machine;
    // Without -d the work file must be gone when the run ends.
    EXPECT_FALSE(dir.Exists("in.LXX"));
  }
}

// With -i the further addresses are left out, and the finishing step marks
// the second sequence's repeat of the same file.
TEST(LineFileProcess, InlineDeleteOverTwoUnitsOfTheSameFile) {
  TempDir dir;
  // This unit has no directory, hence the (null) lines, and SetFile(1) selects the file already in
  // use, which yields the pair marked with =.
  LineUnitBuilder second(true, 2);
  second.LineRange(4).AddFile("MAIN.C").SetAddress(0x3000).Copy().SetFile(1).AdvancePc(2).EndSequence();
  WriteElf(dir, true, 42, 2, {ExampleUnit(true, 2, "main.c"), second});
  RunQuenmar({"-i", "in.abs"}, dir.path());
  EXPECT_EQ(dir.Read("in.LIN"),
            Crlf(Header(" -i in.abs", true, 2) +
                 "#LNE_start_sequence#\n-****  C:\\work\\src\n+****  main.c\n"
                 "+0x00001000    10\n+0x00001000    11\n+0x00001008    12\n"
                 "$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n-****  (null)\n+****  MAIN.C\n+0x00003000     1\n"
                 "=****  (null)\n=****  MAIN.C\n+0x00003002     1\n"
                 "$LNE_end_sequence=\n"));
}

TEST(LineFileProcess, IncludeFilesAndDirectoryComments) {
  TempDir dir;
  LineUnitBuilder unit(true, 2);
  // The row belongs under main.c, the unit's source file, although defs.h is file 1; -f then gives
  // defs.h a sequence without rows.
  unit.Directory("inc").AddFile("defs.h", 1).AddFile("main.c", 0);
  unit.SetAddress(0x10).Copy().EndSequence();
  WriteElf(dir, true, 42, 2, {unit});
  RunQuenmar({"-f", "-r", "in.abs"}, dir.path());
  // The "/****" directory comments stay out of the line file.
  EXPECT_EQ(dir.Read("in.LIN"),
            Crlf(Header(" -f -r in.abs", false, 2) +
                 "#LNE_start_sequence#\n+****  main.c\n+0x00000010     1\n$LNE_end_sequence=\n"
                 "#LNE_start_sequence#\n+****  defs.h\n$LNE_end_sequence=\n"));
}

TEST(LineFileProcess, WorkFileKeptWithTraceHoldsTheOpcodeLines) {
  TempDir dir;
  WriteElf(dir, true, 42, 2, {ExampleUnit(true, 2, "main.c")});
  const auto result = RunQuenmar({"-d", "in.abs"}, dir.path());
  // The first row follows the trace of the last advance, because rows are held back while these
  // opcodes are traced.
  const std::string work = dir.Read("in.LXX");
  EXPECT_NE(work.find("/ DW_special(0x1C)          dl(1) line(11) da(0x4) adr(0x1004) \r\n"
                      "/ DW_advence_pc(0x02)       pc(0x4) adr(0x1008) \r\n"
                      "+0x00001000    10\r\n"),
            std::string::npos);
  EXPECT_NE(result.output.find("/ DW_copy(0x01)             Lines(10) Address(0x1000) \n"),
            std::string::npos);
  EXPECT_EQ(dir.Read("in.LIN").find("/ DW_"), std::string::npos);
}

// With only .debug_info present the run still completes, with zero counts, and leaves no line
// file, not even an empty one.
TEST(LineFileProcess, NoLineSectionNoLineFile) {
  TempDir dir;
  testing::ElfBuilder elf(true, 42);
  elf.AddSection(".debug_info", testing::DebugInfoHeader(true, 2));
  const auto image = elf.Build();
  dir.Write("in.abs", std::string(image.begin(), image.end()));
  const auto result = RunQuenmar({"in.abs"}, dir.path());
  EXPECT_NE(result.output.find("complete symbols=0 lines=0\n"), std::string::npos);
  EXPECT_FALSE(dir.Exists("in.LIN"));
}

}  // namespace
}  // namespace quenmar
