// Units whose header is not the vendor compilers' (GCC, LLVM) are decoded
// as DWARF defines it: the header's own line_base, line_range and
// opcode_base, DWARF 4 and 5 headers, rows as a decoder shows them, each
// under the file in effect. The expected texts were worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elf/elf_file.h"
#include "support/dwarf_line_builder.h"
#include "support/line_pass_harness.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::DebugLineSection;
using testing::LinePassHarness;
using testing::LineUnitBuilder;

std::string Sequence(const std::string& files_and_rows) {
  return "#LNE_start_sequence#\n" + files_and_rows + "$LNE_end_sequence=\n";
}

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// set_address, a line advance and copy, two special opcodes, const_add_pc,
// a special opcode of no address advance, advance_pc, fixed_advance_pc and
// copy, and an end address of its own.
LineUnitBuilder StepProgram(LineUnitBuilder unit) {
  unit.AddFile("m.c");
  unit.SetAddress(0x1000).AdvanceLine(9).Copy().SpecialFor(1, 4).SpecialFor(-3, 1);
  unit.ConstAddPc().SpecialFor(2, 0).AdvancePc(3).FixedAdvancePc(0x10).Copy();
  unit.AdvancePc(2).EndSequence();
  return unit;
}

TEST(LineStandard, SpecialOpcodeArithmeticOfTheHeader) {
  struct Case {
    const char* name;
    LineUnitBuilder unit;
    std::string rows;  // in ascending line order, the end row one line below the last
  };
  const Case cases[] = {
      // const_add_pc: (255 - 13) / 14 = 17 instructions
      {"gcc v4", StepProgram(LineUnitBuilder(true, 4).GccHeader()),
       "+0x00001005     8\n+0x00001000    10\n+0x00001016    10\n+0x00001029    10\n"
       "+0x00001004    11\n+0x0000102B    12\n"},
      {"gcc v3, 2-byte instructions",
       StepProgram(LineUnitBuilder(true, 3).GccHeader().MinimumInstructionLength(2)),
       "+0x0000100A     8\n+0x00001000    10\n+0x0000102C    10\n+0x00001042    10\n"
       "+0x00001008    11\n+0x00001046    12\n"},
      {"gcc v4, 4-byte instructions",
       StepProgram(LineUnitBuilder(true, 4).GccHeader().MinimumInstructionLength(4)),
       "+0x00001014     8\n+0x00001000    10\n+0x00001058    10\n+0x00001074    10\n"
       "+0x00001010    11\n+0x0000107C    12\n"},
  };
  for (const Case& c : cases) {
    LinePassHarness h;
    h.named_by_foreign_units = true;  // the DWARF 3 program is a GCC unit's
    EXPECT_EQ(h.Run(c.unit.Build()), Crlf(Sequence("-****  (null)\n+****  m.c\n" + c.rows)))
        << c.name;
  }
}

// GCC's H8 units: line_base -10 and line_range 245 leave special opcodes
// room for one address step only (opcode 255: ten lines back, one byte on).
TEST(LineStandard, LineBaseMinusTenAndLineRange245) {
  LineUnitBuilder unit(true, 2);
  unit.LineBase(-10).LineRange(245).OpcodeBase(10).AddFile("h.c");
  unit.SetAddress(0x2000).AdvanceLine(9).Copy().SpecialFor(5, 0).SpecialFor(-10, 1);
  unit.ConstAddPc().SpecialFor(0, 0).AdvancePc(2).EndSequence();
  LinePassHarness h;
  h.named_by_foreign_units = true;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf(Sequence("-****  (null)\n+****  h.c\n"
                          "+0x00002001     5\n+0x00002002     5\n+0x00002000    10\n"
                          "+0x00002000    15\n+0x00002004    16\n")));
}

// Rows go to the file in effect: the rows of each file follow its directory
// and file lines, which are written again whenever the file changes.
TEST(LineStandard, RowsFollowTheFileInEffect) {
  LineUnitBuilder unit(true, 4);
  unit.GccHeader().Directory("src").Directory("inc").AddFile("main.c", 1).AddFile("util.h", 2);
  unit.SetAddress(0x100).AdvanceLine(4).Copy();
  unit.SetFile(2).SpecialFor(2, 2).SpecialFor(1, 2);
  unit.SetFile(1).SpecialFor(-2, 2).AdvancePc(2).EndSequence();
  unit.SetFile(2).SetAddress(0x200).Copy().SetFile(7).SpecialFor(1, 1).AdvancePc(1).EndSequence();
  LinePassHarness h;
  h.options.include_files = kOn;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf(Sequence("-****  src\n+****  main.c\n+0x00000100     5\n"
                          "-****  inc\n+****  util.h\n+0x00000102     7\n+0x00000104     8\n"
                          "-****  src\n+****  main.c\n+0x00000106     6\n+0x00000108     7\n"
                          // the second sequence: line 1 in util.h, then a file the unit
                          // does not list
                          "-****  inc\n+****  util.h\n+0x00000200     1\n"
                          "/****  SrcNameOverIndex(7) Regs(2)\n"
                          "+0x00000201     2\n+0x00000202     3\n")));
}

// DWARF 5 numbers directories and files from 0; file 0 is the primary
// source file, and the file register still starts at 1.
LineUnitBuilder Dwarf5Unit(bool big_endian) {
  LineUnitBuilder unit(big_endian, 5);
  unit.GccHeader().Directory("/work").Directory("inc");
  unit.AddFile("main.c", 0).AddFile("main.c", 0).AddFile("defs.h", 1);
  unit.SetAddress(0x400).AdvanceLine(2).Copy();
  unit.SetFile(2).SpecialFor(1, 1).SetFile(0).SpecialFor(1, 1).AdvancePc(1).EndSequence();
  return unit;
}

const char kDwarf5Rows[] =
    "-****  /work\n+****  main.c\n+0x00000400     3\n"
    "-****  inc\n+****  defs.h\n+0x00000401     4\n"
    "-****  /work\n+****  main.c\n+0x00000402     5\n+0x00000403     6\n";

TEST(LineStandard, Dwarf5FileIndexZeroWithInlineNames) {
  LinePassHarness h;
  EXPECT_EQ(h.Run(Dwarf5Unit(true).WithMd5().Build()), Crlf(Sequence(kDwarf5Rows)));
  LinePassHarness little;
  little.big_endian = false;
  EXPECT_EQ(little.Run(Dwarf5Unit(false).Build()), Crlf(Sequence(kDwarf5Rows)));
}

// Names as DW_FORM_line_strp offsets into .debug_line_str, in the 32- and
// the 64-bit format, read in a whole conversion; the line file shows the
// same files.
TEST(LineStandard, Dwarf5NamesInDebugLineStr) {
  for (const bool dwarf64 : {false, true}) {
    LineUnitBuilder unit = Dwarf5Unit(false);
    unit.Names(LineUnitBuilder::NameForm::kLineStrp, 3).WithMd5();
    if (dwarf64) unit.Dwarf64();
    std::vector<std::uint8_t> line_str = {'x', 'y', 0};  // another unit's name first
    const std::vector<std::uint8_t> names = unit.LineStrSection();
    line_str.insert(line_str.end(), names.begin(), names.end());
    testing::TempDir dir;
    const auto image =
        testing::LineElf(false, elf::kMachineSh, 4, DebugLineSection({unit}), line_str);
    dir.Write("v5.abs", std::string(image.begin(), image.end()));
    testing::RunQuenmar({"v5.abs"}, dir.path());
    const std::string lines = dir.Read("v5.LIN");
    const std::size_t first = lines.find("#LNE_start_sequence#");
    ASSERT_NE(first, std::string::npos) << dwarf64 << lines;
    EXPECT_EQ(lines.substr(first), Crlf(Sequence(kDwarf5Rows))) << dwarf64;
  }
}

// DWARF 4's maximum_operations_per_instruction moves the tables by one
// byte; an opcode_base above 13 gives unknown standard opcodes, which step
// over the ULEB128 operands their standard_opcode_lengths entry counts.
TEST(LineStandard, Dwarf4HeaderAndUnknownStandardOpcodes) {
  LineUnitBuilder unit(true, 4);
  unit.LineBase(-3).LineRange(12).OpcodeBase(15).MaximumOperationsPerInstruction(1);
  unit.StandardOpcodeLengths({0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 2, 0});
  unit.Directory("d").AddFile("u.c", 1);
  unit.SetAddress(0x40).Copy();
  unit.Op(13).RawProgram({0x81, 0x01, 0x05});  // two operands, the first of two bytes
  unit.Op(14).SpecialFor(3, 2).AdvancePc(1).EndSequence();
  LinePassHarness h;
  EXPECT_EQ(h.Run(unit.Build()),
            Crlf(Sequence("-****  d\n+****  u.c\n+0x00000040     1\n+0x00000042     4\n"
                          "+0x00000043     5\n")));
}

// Broken headers read by DWARF's rules: the pass stays inside the image,
// ends, closes every sequence it opens, and the following unit is still read
// where the broken one's unit_length ends it.
TEST(LineStandard, BrokenHeadersEndTheirUnitOnly) {
  struct Case {
    const char* name;
    LineUnitBuilder unit;
  };
  auto gcc = [] {
    LineUnitBuilder unit(true, 4);
    unit.GccHeader().AddFile("m.c");
    unit.SetAddress(0x100).Copy().Op(1).Op(20).Op(255).SetFile(0).SetFile(300).Copy();
    return unit.EndSequence();
  };
  auto v5 = [] { return LineUnitBuilder(true, 5).GccHeader(); };
  const Case cases[] = {
      {"opcode_base 0", gcc().OpcodeBase(0)},
      {"opcode_base 1", gcc().OpcodeBase(1)},
      {"line_range 0", gcc().LineRange(0)},
      {"header_length past the unit", gcc().HeaderLength(0xFFFFFFF0u)},
      {"unknown form", v5().RawTables(std::string("\x01\x01\x99\x02\x01", 5))},
      {"entries of no bytes", v5().RawTables(std::string("\x00\xFF\xFF\xFF\xFF\x0F", 6))},
      {"directory index out of range",
       v5().RawTables(
           std::string("\x01\x01\x08\x01" "d\0" "\x02\x01\x08\x02\x0F\x01" "f\0\x09", 15))},
  };
  LineUnitBuilder next(true, 4);
  next.GccHeader().AddFile("n.c").SetAddress(0x900).Copy().AdvancePc(2).EndSequence();
  for (const Case& c : cases) {
    LinePassHarness h;
    h.options.include_files = kOn;
    const std::string out = h.Run(DebugLineSection({c.unit, next}));
    EXPECT_EQ(CountOf(out, "#LNE_"), CountOf(out, "$LNE_")) << c.name;
    const std::string next_rows = "+****  n.c\n+0x00000900     1\n+0x00000902     2\n";
    EXPECT_NE(out.find(Crlf(next_rows + "$LNE_end_sequence=\n")), std::string::npos)
        << c.name << "\n" << out;
  }
}

// Every prefix of a section of DWARF 5 and DWARF 4 units: the pass ends and
// closes what it opens (the sanitizer build checks that it reads inside).
TEST(LineStandard, EveryPrefixOfAForeignSection) {
  LineUnitBuilder v4(false, 4);
  v4.GccHeader().Directory("d").AddFile("a.h", 1).AddFile("m.c", 1);
  v4.SetAddress(0x10).Copy().SetFile(2).SpecialFor(2, 3).DefineFile({"x.c", 1, 0, 0}).EndSequence();
  const auto section = DebugLineSection({Dwarf5Unit(false).WithMd5(), v4});
  for (std::size_t size = 1; size < section.size(); ++size) {
    LinePassHarness h;
    h.big_endian = false;
    h.options.dump = kOn;
    h.options.include_files = kOn;
    h.section_size = static_cast<std::uint32_t>(section.size());
    const auto end = section.begin() + static_cast<std::ptrdiff_t>(size);
    const std::string out = h.Run({section.begin(), end});
    EXPECT_EQ(CountOf(out, "#LNE_"), CountOf(out, "$LNE_")) << size;
  }
}

}  // namespace
}  // namespace quenmar
