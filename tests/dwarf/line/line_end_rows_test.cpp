// The end row of a sequence (one line below its highest, at its end
// address) in programs read by DWARF's rules: GCC ends a function's
// sequence at the next function's first address, so where another
// sequence of the section has a row there, no end row is written. Vendor
// programs keep their end rows. The expected texts were worked out by hand.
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
using testing::FormatRow;
using testing::LinePassHarness;
using testing::LineUnitBuilder;

std::string Sequence(const std::string& file, const std::string& rows) {
  return "#LNE_start_sequence#\n-****  (null)\n+****  " + file + "\n" + rows +
         "$LNE_end_sequence=\n";
}

// f: lines 10 and 11 at 0x100 and 0x102, ending at 0x104 (its end row: 12).
void AddF(LineUnitBuilder& unit) {
  unit.SetAddress(0x100).AdvanceLine(9).Copy().SpecialFor(1, 2).AdvancePc(2).EndSequence();
}
const char* const kRowsOfF = "+0x00000100    10\n+0x00000102    11\n";
const char* const kEndOfF = "+0x00000104    12\n";

// g: line 20 at `address`, ending 4 bytes on (its end row: 21).
void AddG(LineUnitBuilder& unit, std::uint32_t address) {
  unit.SetAddress(address).AdvanceLine(19).Copy().AdvancePc(4).EndSequence();
}
std::string RowsOfG(std::uint32_t address) {
  return FormatRow(address, 20) + FormatRow(address + 4, 21);
}

LineUnitBuilder GccUnit(const char* file) {
  LineUnitBuilder unit(true, 4);
  unit.GccHeader().AddFile(file);
  return unit;
}

TEST(LineEndRows, NoEndRowOnAnotherSequencesRow) {
  struct Case {
    const char* label;
    std::vector<LineUnitBuilder> units;
    std::string expected;
  };
  std::vector<Case> cases;
  {
    LineUnitBuilder unit = GccUnit("m.c");
    AddF(unit);
    AddG(unit, 0x104);
    cases.push_back({"next sequence of the same unit", {unit},
                     Sequence("m.c", kRowsOfF + RowsOfG(0x104))});
  }
  {
    LineUnitBuilder unit = GccUnit("m.c");
    AddF(unit);
    AddG(unit, 0x106);
    cases.push_back({"next sequence two bytes on", {unit},
                     Sequence("m.c", kRowsOfF + std::string(kEndOfF) + RowsOfG(0x106))});
  }
  {
    LineUnitBuilder first = GccUnit("m.c"), second = GccUnit("n.c");
    AddF(first);
    AddG(second, 0x104);
    cases.push_back({"a sequence of the next unit", {first, second},
                     Sequence("m.c", kRowsOfF) + Sequence("n.c", RowsOfG(0x104))});
  }
  {
    LineUnitBuilder first = GccUnit("n.c"), second = GccUnit("m.c");
    AddG(first, 0x104);
    AddF(second);
    cases.push_back({"a sequence of an earlier unit", {first, second},
                     Sequence("n.c", RowsOfG(0x104)) + Sequence("m.c", kRowsOfF)});
  }
  {
    // The row at 0x104 is the second of its sequence, which ends on no row.
    LineUnitBuilder unit = GccUnit("m.c");
    unit.SetAddress(0xF0).AdvanceLine(29).Copy().AdvancePc(0x14).AdvanceLine(1).Copy();
    unit.AdvancePc(0x10).AdvanceLine(1).Copy().AdvancePc(2).EndSequence();
    AddF(unit);
    cases.push_back({"a row inside another sequence", {unit},
                     Sequence("m.c", "+0x000000F0    30\n+0x00000104    31\n"
                                     "+0x00000114    32\n+0x00000116    33\n" +
                                         std::string(kRowsOfF))});
  }
  {
    // f's end is the last row of a sequence before it.
    LineUnitBuilder unit = GccUnit("m.c");
    unit.SetAddress(0xF0).AdvanceLine(29).Copy().AdvancePc(0x14).AdvanceLine(1).Copy();
    unit.AdvancePc(2).EndSequence();
    AddF(unit);
    cases.push_back({"the last row of another sequence", {unit},
                     Sequence("m.c", "+0x000000F0    30\n+0x00000104    31\n"
                                     "+0x00000106    32\n" +
                                         std::string(kRowsOfF))});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LinePassHarness h;
    EXPECT_EQ(h.Run(DebugLineSection(c.units)), Crlf(c.expected));
  }
}

// Version 3 programs are read by DWARF's rules when a GCC unit names them.
TEST(LineEndRows, ProgramsNamedByGccUnits) {
  LineUnitBuilder unit(true, 3);
  unit.GccHeader().AddFile("m.c");
  AddF(unit);
  AddG(unit, 0x104);
  LinePassHarness h;
  h.named_by_foreign_units = true;
  EXPECT_EQ(h.Run(unit.Build()), Crlf(Sequence("m.c", kRowsOfF + RowsOfG(0x104))));
}

// Vendor programs write every end row, and their rows do not count for the
// end rows of the others.
TEST(LineEndRows, VendorProgramsKeepTheirEndRows) {
  const std::string end_of_f = FormatRow(0x104, 12);
  {
    LineUnitBuilder unit(true, 2);
    unit.VendorHeader().AddFile("v.c");
    AddF(unit);
    AddG(unit, 0x104);
    LinePassHarness h;
    const std::string text = h.Run(unit.Build());
    EXPECT_NE(text.find(Crlf(end_of_f)), std::string::npos) << text;
    EXPECT_NE(text.find(Crlf(FormatRow(0x104, 20))), std::string::npos) << text;
  }
  {
    LineUnitBuilder gcc = GccUnit("m.c"), vendor(true, 2);
    AddF(gcc);
    vendor.VendorHeader().AddFile("v.c");
    AddG(vendor, 0x104);
    LinePassHarness h;
    const std::string text = h.Run(DebugLineSection({gcc, vendor}));
    EXPECT_EQ(text.substr(0, Crlf(Sequence("m.c", kRowsOfF + end_of_f)).size()),
              Crlf(Sequence("m.c", kRowsOfF + end_of_f)));
  }
}

}  // namespace
}  // namespace quenmar
