// A run whose standard output nobody reads (`quenmar ... | head -1`, a
// closed descriptor) still writes every output file whole, removes its
// line work file and ends with the status it would have had.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/elf_example.h"
#include "support/ieee695_example.h"
#include "support/posix/console_process.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::StandardOutput;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FilesOf(const testing::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(name);
  }
  return files;
}

// The names of the files that one folder lacks, or holds with other bytes,
// than the other (named rather than dumped: they are whole output files).
std::vector<std::string> DifferingFiles(const testing::TempDir& a, const testing::TempDir& b) {
  const auto files_a = FilesOf(a);
  const auto files_b = FilesOf(b);
  std::vector<std::string> differing;
  for (const auto& [name, bytes] : files_a) {
    const auto other = files_b.find(name);
    if (other == files_b.end() || other->second != bytes) differing.push_back(name);
  }
  for (const auto& [name, bytes] : files_b) {
    if (!files_a.contains(name)) differing.push_back(name);
  }
  return differing;
}

struct Input {
  const char* name;
  std::string bytes;
  std::vector<std::string> args;
};

std::vector<Input> Inputs() {
  const std::vector<std::uint8_t> sysrof = testing::BuildExampleSysrof();
  return {
      {"ELF with S-records", testing::ExampleElfString(173), {"-a", "prog.abs"}},
      {"ELF traced", testing::ExampleElfString(173), {"-d", "prog.abs"}},
      {"IEEE-695", testing::ExampleIeee695Image(), {"prog.abs"}},
      {"SYSROF", std::string(sysrof.begin(), sysrof.end()), {"prog.abs"}},
  };
}

TEST(ClosedOutput, EveryFileIsWholeAndTheStatusIsTheSame) {
  for (const Input& input : Inputs()) {
    testing::TempDir reference_dir;
    reference_dir.Write("prog.abs", input.bytes);
    const auto reference =
        testing::RunQuenmarOn(StandardOutput::kPipe, "C", input.args, reference_dir.path());
    ASSERT_GT(reference.output.size(), 0u);
    for (const StandardOutput outlet : {StandardOutput::kClosedPipe, StandardOutput::kClosed}) {
      testing::TempDir dir;
      dir.Write("prog.abs", input.bytes);
      const auto run = testing::RunQuenmarOn(outlet, "C", input.args, dir.path());
      EXPECT_EQ(run.status, reference.status) << input.name;
      EXPECT_EQ(run.errors, "") << input.name;
      EXPECT_EQ(DifferingFiles(dir, reference_dir), std::vector<std::string>{}) << input.name;
    }
  }
}

// The reference runs above leave no work file behind unless traced; the
// closed runs must match that, checked here by name.
TEST(ClosedOutput, LineWorkFileIsRemovedAsInANormalRun) {
  testing::TempDir dir;
  dir.Write("prog.abs", testing::ExampleElfString(173));
  const auto run =
      testing::RunQuenmarOn(StandardOutput::kClosedPipe, "C", {"-a", "prog.abs"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(dir.Exists("prog.LXX"));
  for (const char* name : {"prog.SYM", "prog.LIN", "prog.MEB", "prog.mot"}) {
    EXPECT_TRUE(dir.Exists(name)) << name;
  }
}

}  // namespace
}  // namespace quenmar
