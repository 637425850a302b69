// Address steps of a line program whose instructions are longer than one
// byte: DW_LNS_advance_pc, the special opcodes and DW_LNS_const_add_pc move
// the address by their operand times minimum_instruction_length, while
// DW_LNS_fixed_advance_pc moves it by its operand alone. One program is
// converted under SH and H8 headers (instructions of 2 bytes) and an RX
// header (4 bytes), and each line file is compared whole with
// tests/golden/line_steps_<case>.LIN.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "elf/elf_file.h"
#include "support/dwarf_line_builder.h"
#include "support/golden_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::LineUnitBuilder;

struct StepCase {
  const char* name;  // the golden file is line_steps_<name>.LIN
  bool big_endian;
  std::uint16_t machine;
  std::uint16_t dwarf_version;
  std::uint8_t minimum_instruction_length;
};

const StepCase kCases[] = {
    {"sh", true, elf::kMachineSh, 2, 2},
    {"h8", true, elf::kMachineH8_300H, 3, 2},
    {"rx", false, elf::kMachineRx, 3, 4},
};

// Every opcode that steps the address, with operands of one and of two
// LEB128 bytes; line_base -1 and line_range 4, and the opcode_base of the
// version's standard opcodes (10 for DWARF 2, 13 for DWARF 3), as the
// compilers write the headers.
LineUnitBuilder StepProgram(const StepCase& c) {
  LineUnitBuilder unit(c.big_endian, c.dwarf_version);
  unit.MinimumInstructionLength(c.minimum_instruction_length)
      .LineBase(-1)
      .LineRange(4)
      .OpcodeBase(c.dwarf_version == 2 ? 10 : 13)
      .Directory("C:\\work\\src")
      .AddFile("steps.c", 1);
  unit.SetAddress(0x2000).AdvanceLine(4).Copy()
      .AdvancePc(3).AdvanceLine(1).Copy()
      .SpecialFor(1, 1)
      .SpecialFor(2, 5)
      .AdvancePc(300).SpecialFor(0, 2)
      .ConstAddPc().SpecialFor(-1, 0)
      .FixedAdvancePc(0x10).AdvanceLine(2).Copy()
      .AdvancePc(1).EndSequence();
  return unit;
}

// ctest lists each test with its parameter as GoogleTest prints it: the
// case's name, not the bytes of the struct.
void PrintTo(const StepCase& input, std::ostream* os) { *os << input.name; }

class LineStepGolden : public ::testing::TestWithParam<StepCase> {};

TEST_P(LineStepGolden, LineFileEqualsTheGoldenFile) {
  const StepCase& c = GetParam();
  testing::TempDir dir;
  const auto image = testing::LineElf(c.big_endian, c.machine, c.dwarf_version,
                                      testing::DebugLineSection({StepProgram(c)}));
  dir.Write("steps.abs", std::string(image.begin(), image.end()));
  const testing::ProcessResult result = testing::RunQuenmar({"steps.abs"}, dir.path());
  // No .debug_info entries: the run ends with no symbols, after the line file.
  ASSERT_TRUE(dir.Exists("steps.LIN")) << result.output;
  testing::ExpectGoldenFile(testing::WithPlainProgramName(dir.Read("steps.LIN")),
                            std::string("line_steps_") + c.name + ".LIN");
}

INSTANTIATE_TEST_SUITE_P(Targets, LineStepGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quenmar
