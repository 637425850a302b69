// The walk over a real ELF image: sections found by GetSection, the pass run
// by GetDebugInfoAll and by the converter itself.
#include <gtest/gtest.h>

#include <regex>

#include "dwarf/dwarf_run.h"
#include "dwarf/passes.h"
#include "elf/elf_pass_harness.h"
#include "support/c_abbrevs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Two units, RX, little-endian, with a few sections before the DWARF ones.
std::vector<std::uint8_t> TwoUnitElf(DwarfBuilder& dw) {
  const AbbrevTable& t = AddCAbbrevs(dw);
  DwarfUnit& a = dw.AddUnit(t);
  // A full path with backslashes: the progress messages below must show just main.c.
  a.Entry(kCUnit, {Str("C:\\work\\main.c"), Num(0x1000), Num(0x1100)});
  a.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  a.Entry(kCVariable, {Str("counter"), Num(1), Ref("int"), Block(AddrOp(dw, 0x2000))});
  a.Null();
  // Version 3, unlike the first unit, so that the version left in the run shows which unit was
  // read last.
  DwarfUnit& b = dw.AddUnit(t, 3);
  b.Entry(kCUnit, {Str("util.c"), Num(0x1100), Num(0x1200)});
  b.Null();
  ElfBuilder elf(dw.big_endian(), elf::kMachineRx);
  // Puts a section ahead of the DWARF ones, so these have to be found by GetSection rather than at
  // a fixed index.
  elf.AddSection(".text", std::vector<std::uint8_t>(16, 0x03), kShtProgbits,
                 kShfAlloc | kShfExecInstr, 0x1000);
  dw.AddTo(elf);
  return elf.Build();
}

TEST(DebugInfoElf, GetDebugInfoAllWalksTheSectionsGetSectionFound) {
  DwarfBuilder dw(false);
  elf::ElfPassHarness h(TwoUnitElf(dw));
  ASSERT_TRUE(h.RunGetSection());
  h.console.clear();
  elf::ElfSymbolTable symbols;
  DwarfInputs inputs(h.reader, h.elf, symbols);
  ReadDwarfInputs(inputs);
  DwarfRun run{h.run, inputs, MemberStore(nullptr, 0)};
  GetDebugInfoAll(run, h.symbol_file);
  const std::regex progress(
      "\\{0x[0-9A-F]{8}\\}\\.debug_info\\[   0\\] time\\[ *[0-9]+ms\\] Member\\[       0\\] "
      "unit\\[main\\.c\\]\n"
      "\\{0x[0-9A-F]{8}\\}\\.debug_info\\[   1\\] time\\[ *[0-9]+ms\\] Member\\[       0\\] "
      "unit\\[util\\.c\\]\n");
  EXPECT_TRUE(std::regex_match(h.console, progress)) << h.console;
  EXPECT_EQ(inputs.units.units.size(), 2u);
  EXPECT_EQ(inputs.units.last_version, 3u);
}

// Runs the converter as a separate process on the image written to disk, so the order of the
// passes is tested along with their output.
TEST(DebugInfoElf, ConverterPostsTheProgressOfEveryUnit) {
  DwarfBuilder dw(true);
  const std::vector<std::uint8_t> image = TwoUnitElf(dw);
  TempDir dir;
  dir.Write("prog.abs", std::string(image.begin(), image.end()));
  const ProcessResult result = RunQuenmar({"prog.abs"}, dir.path());
  const std::size_t pass = result.output.find("GetDebugInfoAll()\n");
  ASSERT_NE(pass, std::string::npos) << result.output;
  // Searching from `pass` makes sure the messages belong to this pass and not to earlier output.
  const std::size_t first = result.output.find(".debug_info[   0] ", pass);
  const std::size_t second = result.output.find(".debug_info[   1] ", pass);
  ASSERT_NE(first, std::string::npos) << result.output;
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(result.output.find("unit[main.c]\n", first), std::string::npos);
  EXPECT_NE(result.output.find("unit[util.c]\n", second), std::string::npos);
  // The unit messages must be posted before the line pass announces itself.
  EXPECT_LT(second, result.output.find("GetDebugLineAll()\n"));
}

}  // namespace
}  // namespace quenmar::dwarf
