// The example program converted whole: its symbol, member and line files are
// compared byte for byte with files kept under tests/golden/. Set
// QUENMAR_UPDATE_GOLDEN=1 to rewrite them from this build's output (then read
// the differences before committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "elf/elf_file.h"
#include "support/elf_example.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

const std::string kGoldenDir = std::string(QUENMAR_SOURCE_DIR) + "/tests/golden/";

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

bool UpdatingGolden() {
  const char* value = std::getenv("QUENMAR_UPDATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// The echo line names the converter by the path it was started with; the
// golden files name it "quenmar", as a user typing the command would.
std::string WithPlainProgramName(std::string text) {
  const std::string built = std::string("/usage: ") + QUENMAR_EXE + " ";
  const std::size_t at = text.find(built);
  if (at != std::string::npos) text.replace(at, built.size(), "/usage: quenmar ");
  return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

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
    const std::string actual = WithPlainProgramName(dir.Read(std::string("example.") + extension));
    const std::string golden_path =
        kGoldenDir + "elf_example_" + c.name + "." + extension;
    if (UpdatingGolden()) WriteBytes(golden_path, actual);
    EXPECT_EQ(actual, testing::ReadFileBytes(golden_path)) << golden_path;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ElfExampleGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quenmar
