// The converter as a child process on an ELF file whose .debug_info is large
// enough for the walk to take its helper thread: the same run with the walk
// kept on one thread (QUENMAR_WALK_THREADS=1) must leave the same files,
// byte for byte. The held units, their messages, member lists and range
// digits are all put into the output by the walk's thread; a unit written
// out of turn or a member index taken from the wrong store shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "elf/elf_pass_harness.h"
#include "generate/elf_dwarf_image.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::ProcessResult;
using testing::ReadFileBytes;
using testing::RunQuenmar;
using testing::TempDir;

// The walk takes a helper from this much .debug_info on.
constexpr std::uint32_t kHelperMinimumInfoBytes = 16u << 20;

const std::string kInputName = "large.abs";

// Enough units for .debug_info to pass the helper's threshold, with many
// units for the helper to hold, each with a structure of many members whose
// member list the walk's thread links in; few line rows.
generate::ElfShape LargeShape() {
  generate::ElfShape shape;
  shape.seed = 23;
  shape.dwarf_version = 0;  // units of DWARF 3 and 2 in turn
  shape.units = 1500;
  shape.functions = 4;
  shape.globals = 2;
  shape.device_members = 500;
  shape.rows = 100;
  return shape;
}

std::uint32_t DebugInfoBytes(const std::vector<std::uint8_t>& image) {
  elf::ElfPassHarness h(image);
  if (!h.RunGetSection()) return 0;
  const elf::SectionHeader* info = h.elf.Section(h.elf.dwarf.debug_info);
  return info == nullptr ? 0 : info->sh_size;
}

struct RunFiles {
  ProcessResult result;
  std::map<std::string, std::string> files;  // every file the run left, by name
};

// Converts the input in a directory of its own; the same name and
// arguments keep the echo line of the headers alike.
RunFiles Convert(const std::string& directory, const std::string& input,
                 const std::vector<std::string>& switches) {
  std::filesystem::create_directory(directory);
  std::ofstream(directory + "/" + kInputName, std::ios::binary) << input;
  std::vector<std::string> args = switches;
  args.push_back(kInputName);
  RunFiles run;
  run.result = RunQuenmar(args, directory);
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name != kInputName) run.files[name] = ReadFileBytes(entry.path().string());
  }
  return run;
}

// The progress lines without the time each unit took, which no two runs
// share.
std::string WithoutUnitTimes(const std::string& console) {
  static const std::regex unit_time(R"(time\[ *[0-9]+ms\])");
  return std::regex_replace(console, unit_time, "time[ms]");
}

// Where two files first differ, for a message that does not print them.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
  const auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(pa - a.begin());
}

// Converts the input with `threads` walk threads (empty: as many as the
// machine gives).
RunFiles ConvertWithThreads(const std::string& directory, const std::string& input,
                            const std::vector<std::string>& switches, const std::string& threads) {
  const testing::ScopedEnvironmentVariable count("QUENMAR_WALK_THREADS", threads);
  return Convert(directory, input, switches);
}

void ExpectSameFiles(const RunFiles& several, const RunFiles& single, const std::string& label) {
  EXPECT_EQ(several.result.status, 0) << label;
  EXPECT_EQ(several.result.status, single.result.status) << label;
  EXPECT_EQ(WithoutUnitTimes(several.result.output), WithoutUnitTimes(single.result.output))
      << label;
  ASSERT_GE(several.files.size(), 3u) << label;  // .SYM, .LIN, .MEB at least
  for (const auto& [name, bytes] : several.files) {
    const auto other = single.files.find(name);
    ASSERT_NE(other, single.files.end()) << label << name << " only with several threads";
    EXPECT_EQ(bytes.size(), other->second.size()) << label << name;
    EXPECT_TRUE(bytes == other->second)
        << label << name << " differs first at byte " << FirstDifference(bytes, other->second);
  }
  EXPECT_EQ(several.files.size(), single.files.size()) << label;
}

// Five threads (four helpers, more than a 2-core machine runs at once) and
// the machine's own count, against one.
TEST(WalkThreadsProcess, SeveralAndSingleThreadWalksLeaveTheSameFiles) {
  if (std::thread::hardware_concurrency() < 2) {
    GTEST_SKIP() << "one processor: the walk never takes a helper";
  }
  const std::vector<std::uint8_t> image = generate::BuildElfDwarf(LargeShape());
  ASSERT_GE(DebugInfoBytes(image), kHelperMinimumInfoBytes);
  const std::string input(image.begin(), image.end());

  // -a adds the S-record file; -g writes the statics as globals.
  const std::vector<std::string> switches = {"-a", "-g"};
  TempDir dir;
  const RunFiles single = ConvertWithThreads(dir.File("single"), input, switches, "1");
  for (const std::string threads : {"5", ""}) {
    const RunFiles several =
        ConvertWithThreads(dir.File("threads" + threads), input, switches, threads);
    ExpectSameFiles(several, single, "threads " + (threads.empty() ? "(default)" : threads) + ": ");
  }
}

}  // namespace
}  // namespace quenmar
