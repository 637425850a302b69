// Which rules decode a line program is a property of the unit that names
// it, never of the numbers in its header. A program of version 2 or 3 that
// no GCC or LLVM unit names keeps the vendor compilers' fixed rules whatever
// its line_base, line_range and opcode_base: rows under the unit's source
// file, the extra SH/H8 rows of advance_line after an extended opcode and
// of special opcodes, a line base of -1, opcodes 10 to 12 by the run's DWARF
// version and the header layout fixed by the version. The same bytes named
// by a GCC unit are decoded as DWARF defines them. The expected texts were
// worked out by hand from those rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dwarf_line_builder.h"
#include "support/temp_dir.h"
#include "support/line_pass_harness.h"
#include "support/process.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::LinePassHarness;
using testing::LineUnitBuilder;

// Two files, the source file second; a row after set_address, special
// opcodes, a file change, opcode 10, const_add_pc and an end of sequence.
LineUnitBuilder DialectProgram(LineUnitBuilder unit) {
  unit.Directory("src").AddFile("inc.h", 1).AddFile("main.c", 1);
  unit.SetAddress(0x1000).AdvanceLine(4).Copy().Special(0x20).SetFile(1);
  unit.Op(10).ConstAddPc().Special(0x31).AdvanceLine(2).Copy().AdvancePc(2).EndSequence();
  return unit;
}

struct DialectCase {
  const char* name;
  LineUnitBuilder unit;
  std::string vendor;    // the line work file under the vendor rules
  std::string standard;  // the same bytes named by a GCC unit
};

std::string Seq(const std::string& body) {
  return "#LNE_start_sequence#\n" + body + "$LNE_end_sequence=\n";
}

const std::vector<DialectCase>& Cases() {
  static const std::vector<DialectCase> cases = {
      // Special 0x20: 22 % 4 - 1 = one line, 5 bytes, its row before the advance
      // too; opcode 10 of a DWARF 2 run is special (one line back); the file
      // change writes the source file main.c again; advance_line after
      // set_address records a row; the end row one line below the last.
      {"line_range 4", DialectProgram(LineUnitBuilder(true, 2)),
       Seq("-****  src\n+****  main.c\n+0x00001000     5\n+0x00001000     6\n"
           "+0x00001005     6\n-****  src\n+****  main.c\n+0x00001005     5\n"
           "+0x00001042     7\n+0x0000104B     7\n+0x0000104B     9\n+0x0000104D    10\n"),
       // DWARF: file 1 is inc.h, special 0x20 moves -1 + 22 % 4 lines; opcode 10
       // is special (opcode_base 10); set_file writes the rows so far.
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x00001005     6\n"
           "+0x00001005     5\n+0x0000104B     7\n+0x0000104B     9\n+0x0000104D    10\n")},
      {"line_range 12", DialectProgram(LineUnitBuilder(true, 2).LineRange(12)),
       Seq("-****  src\n+****  main.c\n+0x00001000     5\n+0x00001000    14\n"
           "+0x00001001    14\n-****  src\n+****  main.c\n+0x00001001    13\n"
           "+0x00001015    15\n+0x00001018    15\n+0x00001018    17\n+0x0000101A    18\n"),
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x00001001    14\n"
           "+0x00001001    13\n+0x00001018    15\n+0x00001018    17\n+0x0000101A    18\n")},
      // line_base is shown only: the base is always -1.
      {"line_base -3", DialectProgram(LineUnitBuilder(true, 2).LineBase(-3)),
       Seq("-****  src\n+****  main.c\n+0x00001000     5\n+0x00001000     6\n"
           "+0x00001005     6\n-****  src\n+****  main.c\n+0x00001005     5\n"
           "+0x00001042     7\n+0x0000104B     7\n+0x0000104B     9\n+0x0000104D    10\n"),
       Seq("-****  src\n+****  inc.h\n+0x00001005     4\n+0x00001000     5\n"
           "+0x00001005     1\n+0x0000104B     1\n+0x0000104B     3\n+0x0000104D     4\n")},
      {"line_base 1", DialectProgram(LineUnitBuilder(true, 2).LineBase(1)),
       Seq("-****  src\n+****  main.c\n+0x00001000     5\n+0x00001000     6\n"
           "+0x00001005     6\n-****  src\n+****  main.c\n+0x00001005     5\n"
           "+0x00001042     7\n+0x0000104B     7\n+0x0000104B     9\n+0x0000104D    10\n"),
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x00001005     8\n"
           "+0x00001005     9\n+0x0000104B    13\n+0x0000104B    15\n+0x0000104D    16\n")},
      // The DWARF 3 layout reads the directories at offset 27, inside "src":
      // no directory and no file, so no file lines; opcode 10 of a DWARF 3
      // run is set_prologue_end.
      {"opcode_base 10 under version 3", DialectProgram(LineUnitBuilder(true, 3).OpcodeBase(10)),
       Seq("+0x00001000     5\n+0x00001000     6\n+0x00001005     6\n+0x00001042     8\n"
           "+0x0000104B     8\n+0x0000104B    10\n+0x0000104D    11\n"),
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x00001005     6\n"
           "+0x00001005     5\n+0x0000104B     7\n+0x0000104B     9\n+0x0000104D    10\n")},
      // The DWARF 2 layout reads the directories at offset 24, a length byte of
      // 0: no file; opcode 10 of a DWARF 2 run is special, 10 - 13 = -3 moves
      // the line by -3 % 4 - 1 = -4.
      {"opcode_base 13 under version 2", DialectProgram(LineUnitBuilder(true, 2).OpcodeBase(13)),
       Seq("+0x00001000     5\n+0x00001000     7\n+0x00001004     7\n+0x00001040     2\n"
           "+0x00001049     2\n+0x00001004     3\n+0x00001049     4\n+0x0000104B     5\n"),
       // opcode 10 is set_prologue_end under opcode_base 13.
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x00001004     7\n"
           "+0x00001049     6\n+0x00001049     8\n+0x0000104B     9\n")},
      {"min_inst 2", DialectProgram(LineUnitBuilder(true, 2).MinimumInstructionLength(2)),
       Seq("-****  src\n+****  main.c\n+0x00001000     5\n+0x00001000     6\n"
           "+0x0000100A     6\n-****  src\n+****  main.c\n+0x0000100A     5\n"
           "+0x00001084     7\n+0x00001096     7\n+0x00001096     9\n+0x0000109A    10\n"),
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x0000100A     6\n"
           "+0x0000100A     5\n+0x00001096     7\n+0x00001096     9\n+0x0000109A    10\n")},
      {"min_inst 4", DialectProgram(LineUnitBuilder(true, 3).MinimumInstructionLength(4)),
       Seq("-****  src\n+****  main.c\n+0x00001000     5\n+0x00001000     7\n"
           "+0x00001010     7\n-****  src\n+****  main.c\n+0x00001100     6\n"
           "+0x00001124     6\n+0x00001124     8\n+0x0000112C     9\n"),
       Seq("-****  src\n+****  inc.h\n+0x00001000     5\n+0x00001010     7\n"
           "+0x00001124     6\n+0x00001124     8\n+0x0000112C     9\n")},
  };
  return cases;
}

TEST(LineDialect, VendorUnitsKeepTheVendorRulesWhateverTheirHeaderSays) {
  for (const DialectCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    LinePassHarness vendor;
    vendor.dwarf_version = c.unit.version();
    EXPECT_EQ(vendor.Run(c.unit.Build()), Crlf(c.vendor));
  }
}

TEST(LineDialect, TheSameBytesNamedByAGccUnitAreDecodedAsDwarfDefines) {
  for (const DialectCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    LinePassHarness gcc;
    gcc.dwarf_version = c.unit.version();
    gcc.named_by_foreign_units = true;
    EXPECT_EQ(gcc.Run(c.unit.Build()), Crlf(c.standard));
  }
}

// End to end: the converter learns from .debug_info which unit names the
// program. Past its header, the line file of the vendor unit is the vendor
// decoding of the first case, that of the GCC unit the standard one.
TEST(LineDialect, TheUnitThatNamesTheProgramChoosesItsDecoding) {
  const DialectCase& c = Cases()[0];
  struct Run {
    const char* producer;
    const std::string& rows;
  };
  const Run runs[] = {{"Hitachi SHC:V9.04.03.000:SH-2", c.vendor}, {"GNU C17 12.2.0 -O2", c.standard}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.producer);
    testing::TempDir dir;
    const auto image = testing::LineElfNamedByUnit(true, 42, 2, r.producer, c.unit.Build());
    dir.Write("in.abs", std::string(image.begin(), image.end()));
    testing::RunQuenmar({"in.abs"}, dir.path());
    const std::string line_file = dir.Read("in.LIN");
    const std::size_t first_sequence = line_file.find("#LNE_start_sequence#");
    ASSERT_NE(first_sequence, std::string::npos);
    EXPECT_EQ(line_file.substr(first_sequence), Crlf(r.rows));
  }
}

}  // namespace
}  // namespace quenmar
