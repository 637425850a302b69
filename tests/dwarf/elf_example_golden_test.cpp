// The example program converted whole: its symbol, member and line files are
// compared byte for byte with files kept under tests/golden/. Set
// QUENMAR_UPDATE_GOLDEN=1 to rewrite them from this build's output (then read
// the differences before committing them).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "elf/elf_file.h"
#include "support/elf_example.h"
#include "support/golden_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

struct GoldenCase {
  const char* name;  // the golden files are elf_example_<name>.SYM, .MEB and .LIN
  std::uint16_t machine;
  std::vector<std::string> switches;
};

const GoldenCase kCases[] = {
    {"rx", elf::kMachineRx, {}},
    {"sh", elf::kMachineSh, {}},
    {"rx_g", elf::kMachineRx, {"-g"}},
};

// ctest lists each test with its parameter as GoogleTest prints it: the
// case's name, not the bytes of the struct.
void PrintTo(const GoldenCase& input, std::ostream* os) { *os << input.name; }

class ElfExampleGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ElfExampleGolden, OutputFilesEqualTheGoldenFiles) {
  const GoldenCase& c = GetParam();
  testing::TempDir dir;
  dir.Write("example.abs", testing::ExampleElfString(c.machine));
  std::vector<std::string> args = {"example.abs", "-o", "example"};
  args.insert(args.end(), c.switches.begin(), c.switches.end());
  const testing::ProcessResult result = testing::RunQuenmar(args, dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* extension : {"SYM", "MEB", "LIN"}) {
    testing::ExpectGoldenFile(
        testing::WithPlainProgramName(dir.Read(std::string("example.") + extension)),
        std::string("elf_example_") + c.name + "." + extension);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ElfExampleGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quenmar
