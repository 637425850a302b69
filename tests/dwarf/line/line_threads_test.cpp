// The line pass on reader threads against the pass on one thread: the line
// work file, the counts and the messages must be the same, byte for byte.
// The sections are large enough for several runs of units to be decoded at
// once, and each case stresses what joins one unit to the next: the
// include-file list, the sequence ends of programs read by DWARF's rules,
// and the unit_length chain that a program may overrun.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/dwarf_line_builder.h"
#include "support/line_pass_harness.h"
#include "support/same_text.h"

namespace quenmar {
namespace {

using testing::SameText;

using testing::DebugLineSection;
using testing::LinePassHarness;
using testing::LineUnitBuilder;

constexpr std::uint32_t kUnits = 120;
constexpr int kRowsPerUnit = 1500;

// A vendor unit of many rows under its source file, with a switch to an
// include file and back, a line that gets a further address and, in every
// third unit, an include file that no unit uses as its source file.
LineUnitBuilder VendorUnit(std::uint32_t k) {
  LineUnitBuilder unit(true, 2);
  unit.VendorHeader().Directory("C:\\work").AddFile("unit" + std::to_string(k % 7) + ".c", 1);
  unit.AddFile("common.h", 1);
  if (k % 3 == 0) unit.AddFile("only" + std::to_string(k) + ".h", 1);
  unit.SetAddress(0x10000 * (k + 1));
  for (int row = 0; row < kRowsPerUnit; ++row) unit.SpecialFor(row % 5 == 0 ? 2 : 1, 2);
  unit.AdvanceLine(-7).SpecialFor(0, 2);
  unit.SetFile(2);
  for (int row = 0; row < 20; ++row) unit.SpecialFor(1, 1);
  unit.SetFile(1).AdvancePc(8).EndSequence();
  return unit;
}

// A unit read by DWARF's rules (its header version says so): two sequences,
// the second ending at the address where the next unit's first row lies, as
// GCC ends a function's sequence at the next function's first address.
LineUnitBuilder GccUnit(std::uint32_t k) {
  LineUnitBuilder unit(true, 4);
  unit.GccHeader().Directory("/src").AddFile("gcc" + std::to_string(k) + ".c", 1);
  unit.AddFile("gcc.h", 1);
  const std::uint32_t base = 0x800000 + 0x4000 * k;
  unit.SetAddress(base).Copy();
  for (int row = 0; row < kRowsPerUnit / 2; ++row) unit.SpecialFor(1, 3);
  unit.AdvancePc(5).EndSequence();
  unit.SetAddress(base + 0x2000).SetFile(2);
  for (int row = 0; row < kRowsPerUnit / 2; ++row) unit.SpecialFor(row % 3 == 0 ? -1 : 2, 4);
  unit.SetFile(1).AdvancePc(0x4000 - 0x2000 - 4 * (kRowsPerUnit / 2)).EndSequence();
  return unit;
}

// A vendor program whose last opcode (an advance_pc of three ULEB128 bytes)
// reaches two bytes past its unit_length: the next unit starts where that
// opcode ends, not where the unit_length says.
LineUnitBuilder OverrunningUnit(std::uint32_t k) {
  LineUnitBuilder unit = VendorUnit(k);
  unit.AdvancePc(0x4000);
  const std::size_t size = unit.Build().size();
  unit.UnitLength(static_cast<std::uint32_t>(size - 4 - 2));
  return unit;
}

std::vector<std::uint8_t> Section(std::uint32_t count, LineUnitBuilder (*make)(std::uint32_t)) {
  std::vector<LineUnitBuilder> units;
  for (std::uint32_t k = 0; k < count; ++k) units.push_back(make(k));
  return DebugLineSection(units);
}

std::vector<std::uint8_t> VendorThenGcc(bool overrun_before_gcc) {
  std::vector<LineUnitBuilder> units;
  for (std::uint32_t k = 0; k < kUnits / 2; ++k) {
    units.push_back(overrun_before_gcc && k == kUnits / 4 ? OverrunningUnit(k) : VendorUnit(k));
  }
  for (std::uint32_t k = 0; k < kUnits / 2; ++k) units.push_back(GccUnit(k));
  return DebugLineSection(units);
}

std::vector<std::uint8_t> GccThenOverrun() {
  std::vector<LineUnitBuilder> units;
  for (std::uint32_t k = 0; k < kUnits / 2; ++k) units.push_back(GccUnit(k));
  for (std::uint32_t k = 0; k < kUnits / 2; ++k) {
    units.push_back(k == kUnits / 4 ? OverrunningUnit(k) : VendorUnit(k));
  }
  return DebugLineSection(units);
}

struct ThreadsCase {
  const char* name;
  std::vector<std::uint8_t> section;
  /// Every unit is taken from the reader threads (none overruns its length).
  bool all_read_apart;
};

std::vector<ThreadsCase> Cases() {
  return {
      {"vendor units", Section(kUnits, VendorUnit), true},
      {"units read by DWARF's rules", Section(kUnits, GccUnit), true},
      {"vendor units, then units read by DWARF's rules", VendorThenGcc(false), true},
      // The pass reads on by itself from the overrun on, and scans the
      // sequence ends again from its own first unit read by DWARF's rules.
      {"an overrun before the units read by DWARF's rules", VendorThenGcc(true), false},
      {"an overrun after the units read by DWARF's rules", GccThenOverrun(), false},
  };
}

struct SwitchSet {
  const char* name;
  ConvertOptions options;
};

std::vector<SwitchSet> SwitchSets() {
  ConvertOptions include_files;
  include_files.include_files = kOn;
  ConvertOptions repeated_files = include_files;
  repeated_files.inline_delete = kOn;
  ConvertOptions no_directories;
  no_directories.directory_info = kOff;  // -r
  return {{"no switches", ConvertOptions{}},
          {"-f", include_files},
          {"-f -i", repeated_files},
          {"-r", no_directories}};
}

TEST(LinePassThreads, ReaderThreadsWriteWhatOneThreadWrites) {
  for (const ThreadsCase& c : Cases()) {
    for (const SwitchSet& switches : SwitchSets()) {
      SCOPED_TRACE(std::string(c.name) + ", " + switches.name);
      LinePassHarness one;
      one.options = switches.options;
      const std::string expected = one.Run(c.section);
      ASSERT_GT(one.counters.lines, std::uint32_t{kUnits});
      EXPECT_EQ(one.units_read_apart, 0u);
      for (const unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        LinePassHarness many;
        many.options = switches.options;
        many.threads = threads;
        EXPECT_TRUE(SameText(many.Run(c.section), expected));
        EXPECT_EQ(many.counters.lines, one.counters.lines);
        EXPECT_EQ(many.console, one.console);
        if (c.all_read_apart) {
          EXPECT_EQ(many.units_read_apart, std::size_t{kUnits});
        } else {
          EXPECT_GT(many.units_read_apart, 0u);
          EXPECT_LT(many.units_read_apart, std::size_t{kUnits});
        }
      }
    }
  }
}

// A trace writes into the work file as the units are decoded: the pass
// keeps it on its own thread whatever it is given.
TEST(LinePassThreads, TraceKeepsThePassOnItsThread) {
  const std::vector<std::uint8_t> section = Section(kUnits / 4, VendorUnit);
  LinePassHarness one;
  one.options.dump = kOn;
  const std::string expected = one.Run(section);
  LinePassHarness many;
  many.options.dump = kOn;
  many.threads = 4;
  EXPECT_TRUE(SameText(many.Run(section), expected));
  EXPECT_EQ(many.console, one.console);
  EXPECT_EQ(many.units_read_apart, 0u);
}

}  // namespace
}  // namespace quenmar
