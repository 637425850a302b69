// Without a trace an ELF run decodes the line programs and builds the line
// file beside the debug-information walk. Everything the run leaves must be
// what the run that does them after the walk leaves: the files, the
// messages in their order, the totals and the cut-short mark.
#include "driver/line_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "common/run_context.h"
#include "driver/elf_run.h"
#include "support/dwarf_line_builder.h"
#include "support/elf_example.h"
#include "support/same_text.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::SameText;

using testing::TempDir;

struct ElfRunResult {
  std::string console;
  std::string symbol, line, line_work, member;
  RunCounters totals;
  bool cut_short = false;
};

// One in-process ELF run; the walk's per-unit times are masked.
ElfRunResult RunElf(const std::vector<std::uint8_t>& image, ConvertOptions options) {
  TempDir dir;
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);
  ByteReader reader(image);
  const OutputFileSet names{dir.File("prog.LXX"), dir.File("prog.LIN"), dir.File("prog.SYM"),
                            dir.File("prog.MEB"), ""};
  RunElfSequence(run, reader, names);
  ElfRunResult result{std::regex_replace(console, std::regex(R"(time\[ *[0-9]+ms\])"), "time[]"),
                      dir.Read("prog.SYM"), dir.Read("prog.LIN"), dir.Read("prog.LXX"),
                      dir.Read("prog.MEB"), run.counters(), run.output_cut_short()};
  return result;
}

// The -?N trigger keeps the line part after the walk; at a position no entry
// has, it never switches the trace on, so nothing else of the run changes.
ConvertOptions AfterTheWalk(ConvertOptions options) {
  options.trace_trigger = kOn;
  options.trace_position = 0xFFFFFFFF;
  return options;
}

// Two empty units, DWARF 2 then 3, and a line program whose opcode 0x0A is
// a special opcode (a row) under DWARF 2 and DW_LNS_set_prologue_end under
// DWARF 3.
std::vector<std::uint8_t> MixedVersionImage(bool with_abbrev) {
  testing::ElfBuilder elf(true, 42);
  std::vector<std::uint8_t> info = testing::DebugInfoHeader(true, 2);
  const std::vector<std::uint8_t> second = testing::DebugInfoHeader(true, 3);
  info.insert(info.end(), second.begin(), second.end());
  elf.AddSection(".debug_info", info);
  if (with_abbrev) elf.AddSection(".debug_abbrev", {0});
  testing::LineUnitBuilder unit(true, 2);
  unit.OpcodeBase(10).LineRange(4).Directory("C:\\work\\src").AddFile("main.c", 1);
  unit.SetAddress(0x1000).AdvanceLine(9).Copy().Special(0x0A).AdvancePc(4).EndSequence();
  elf.AddSection(".debug_line", testing::DebugLineSection({unit}));
  return elf.Build();
}

// Three units of 70,000 rows each, so the line file's entry pools (200,000
// slots) fill in the middle of the third; every unit also switches to an
// include file and back, and gives one line a further address.
std::vector<std::uint8_t> RowsBeyondTheEntryPools() {
  std::vector<testing::LineUnitBuilder> units;
  for (std::uint32_t k = 0; k < 3; ++k) {
    testing::LineUnitBuilder unit(true, 2);
    unit.Directory("C:\\work").AddFile("unit" + std::to_string(k) + ".c", 1).AddFile("inc.h", 1);
    unit.SetAddress(0x100000 * (k + 1));
    for (int row = 0; row < 70000; ++row) unit.SpecialFor(1, 2);
    unit.AdvanceLine(-5).SpecialFor(0, 2);  // a further address of line 69995
    unit.SetFile(2);
    for (int row = 0; row < 10; ++row) unit.SpecialFor(1, 2);
    unit.SetFile(1).AdvancePc(8).EndSequence();
    units.push_back(unit);
  }
  return testing::LineElf(true, 42, 2, testing::DebugLineSection(units));
}

ConvertOptions Switches(std::initializer_list<Flag ConvertOptions::*> on) {
  ConvertOptions options;
  options.echo_line = "/usage: quenmar prog.abs";
  for (Flag ConvertOptions::*flag : on) options.*flag = kOn;
  return options;
}

ConvertOptions WithoutDirectoryInfo() {
  ConvertOptions options =
      Switches({&ConvertOptions::no_local_structs, &ConvertOptions::no_members});
  options.directory_info = kOff;  // -r
  return options;
}

struct BesideCase {
  const char* name;
  std::vector<std::uint8_t> image;
  ConvertOptions options;
  int version_after_walk;  // on the line file's version line
};

std::vector<BesideCase> BesideCases() {
  using O = ConvertOptions;
  return {
      {"RX example", testing::ExampleElfImage(173), Switches({}), 2},
      {"SH example", testing::ExampleElfImage(42), Switches({}), 2},
      {"RX example -i -f", testing::ExampleElfImage(173),
       Switches({&O::inline_delete, &O::include_files}), 2},
      {"SH example -g -l -m -e", testing::ExampleElfImage(42),
       Switches({&O::globalize_statics, &O::no_locals, &O::view_merge, &O::entry_lines}), 2},
      {"RX example -x -z -r", testing::ExampleElfImage(173), WithoutDirectoryInfo(), 2},
      // The walk leaves the last unit's version, not the first.
      {"units of two versions", MixedVersionImage(true), Switches({}), 3},
      // Without .debug_abbrev the walk stops at the first unit: the line
      // programs take its version, not the last unit's.
      {"walk stopping at the first unit", MixedVersionImage(false), Switches({}), 2},
      // Rows past the pools' end are never read back into the line file.
      {"rows beyond the entry pools", RowsBeyondTheEntryPools(), Switches({}), 2},
      {"rows beyond the entry pools -i -f", RowsBeyondTheEntryPools(),
       Switches({&O::inline_delete, &O::include_files}), 2},
  };
}

TEST(LinePartBesideTheWalk, LeavesWhatTheRunInOrderLeaves) {
  for (const BesideCase& c : BesideCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(TraceStaysOff(c.options));
    ASSERT_FALSE(TraceStaysOff(AfterTheWalk(c.options)));
    const ElfRunResult beside = RunElf(c.image, c.options);
    const ElfRunResult in_order = RunElf(c.image, AfterTheWalk(c.options));
    EXPECT_EQ(beside.console, in_order.console);
    EXPECT_TRUE(SameText(beside.symbol, in_order.symbol));
    EXPECT_TRUE(SameText(beside.line, in_order.line));
    // Beside the walk the work file is read back as it is written, and the
    // run (without -d) deletes the one on disk, which holds its header only.
    EXPECT_EQ(in_order.line_work.rfind(beside.line_work, 0), 0u);
    EXPECT_TRUE(SameText(beside.member, in_order.member));
    EXPECT_EQ(beside.totals.symbols, in_order.totals.symbols);
    EXPECT_EQ(beside.totals.lines, in_order.totals.lines);
    EXPECT_EQ(beside.cut_short, in_order.cut_short);
    EXPECT_GT(beside.totals.lines, 0u);
    EXPECT_NE(beside.line.find("/Dwarf-Version[" + std::to_string(c.version_after_walk) + "]\r\n"),
              std::string::npos)
        << beside.line;
  }
}

// The messages keep their places: the line pass's count and heading come
// after the walk's progress and before the member file's heading.
TEST(LinePartBesideTheWalk, LineHeadingFollowsTheWalk) {
  const ElfRunResult run = RunElf(testing::ExampleElfImage(173), Switches({}));
  const std::size_t walk = run.console.find("GetDebugInfoAll()\n");
  const std::size_t last_unit = run.console.rfind(".debug_info[");
  const std::size_t lines = run.console.find("GetDebugLineAll()\n");
  const std::size_t members = run.console.find("GetDebugMemberAll()\n");
  ASSERT_NE(last_unit, std::string::npos) << run.console;
  EXPECT_LT(walk, last_unit);
  EXPECT_LT(last_unit, lines);
  EXPECT_LT(lines, members);
  EXPECT_NE(members, std::string::npos);
}

}  // namespace
}  // namespace quenmar
