// Output files cut short by a failed write: the file keeps what reached it,
// the run names the file and ends with status -2 instead of success. The
// failures are made with /dev/full and with a file-size limit on the child
// process, both POSIX means.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "support/posix/process_limits.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::RunQuenmar;
using testing::TempDir;

constexpr char kFullDevice[] = "/dev/full";  // every write fails with "no space"

bool FullDeviceUsable() { return access(kFullDevice, W_OK) == 0; }

TEST(OutputFileFailure, FailedFlushAtCloseIsRemembered) {
  if (!FullDeviceUsable()) GTEST_SKIP() << "no " << kFullDevice;
  OutputFile file;
  ASSERT_TRUE(file.Create(kFullDevice));
  file.Write("short line\n");  // still in the buffer
  EXPECT_FALSE(file.failed());
  file.Close();
  EXPECT_TRUE(file.failed());
  EXPECT_EQ(file.path(), kFullDevice);
}

// Blocks are written behind the writer: the failure of the first is known
// by the time the file is closed, and the blocks after it are not written.
TEST(OutputFileFailure, LargeWriteFailsAndANewFileStartsClean) {
  if (!FullDeviceUsable()) GTEST_SKIP() << "no " << kFullDevice;
  OutputFile file;
  ASSERT_TRUE(file.Create(kFullDevice));
  file.Write(std::string(3 << 20, 'x'));  // several blocks handed over
  file.Write("end\n");
  file.Close();
  EXPECT_TRUE(file.failed());
  TempDir dir;
  ASSERT_TRUE(file.Create(dir.File("whole.SYM")));
  EXPECT_FALSE(file.failed());
  file.Write("a\n");
  file.Close();
  EXPECT_FALSE(file.failed());
  EXPECT_EQ(dir.Read("whole.SYM"), "a\r\n");
}

TEST(OutputFileFailure, RunNamesEachCutFileOnce) {
  if (!FullDeviceUsable()) GTEST_SKIP() << "no " << kFullDevice;
  ConvertOptions options;
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);
  TempDir dir;
  OutputFile whole;
  ASSERT_TRUE(whole.Create(dir.File("whole.LIN")));
  whole.Write("line\n");
  run.CloseOutput(whole);
  EXPECT_EQ(console, "");
  EXPECT_FALSE(run.output_cut_short());

  OutputFile cut;
  ASSERT_TRUE(cut.Create(kFullDevice));
  cut.Write("line\n");
  run.CloseOutput(cut);
  run.CloseOutput(cut);  // already closed: not named again
  EXPECT_EQ(console, std::string(kFullDevice) + text::kWriteFailedSuffix);
  EXPECT_TRUE(run.output_cut_short());
}

std::string WriteFailedMessage(const std::string& path) {
  return path + text::kWriteFailedSuffix;
}

struct CutCase {
  const char* example;                // in examples/
  std::vector<std::string> switches;  // after "-o out"
  rlim_t limit;                       // bytes a file may hold
  std::vector<std::string> outputs;   // the files a whole run leaves
  std::vector<std::string> named;     // the files the cut run names, in order
};

// Each limit is below the whole size of every file named and at least that
// of every other file. At 100 bytes every ELF file is cut inside its header, so the line
// file built from the cut work file starts as the whole one does. The
// IEEE-695 and SYSROF line work file is named before it becomes the line
// file by renaming.
const CutCase kCutCases[] = {
    {"example.elf.abs", {"-a", "-d"}, 100,
     {"out.MEB", "out.LXX", "out.SYM", "out.mot", "out.LIN"},
     {"out.MEB", "out.LXX", "out.SYM", "out.mot", "out.LIN"}},
    {"example.elf.abs", {"-a"}, 4000, {"out.SYM", "out.LIN", "out.MEB", "out.mot"},
     {"out.SYM"}},
    // Without a trace the line work file and the line file are written beside
    // the walk; they are named where a run in order names them.
    {"example.elf.abs", {"-a"}, 100, {"out.SYM", "out.LIN", "out.MEB", "out.mot"},
     {"out.MEB", "out.LXX", "out.SYM", "out.mot", "out.LIN"}},
    // The trace makes the symbol file large: its first block is cut, and the
    // rest of the run writes nothing more into it.
    {"example.elf.abs", {"-a", "-d"}, 50000,
     {"out.MEB", "out.LXX", "out.SYM", "out.mot", "out.LIN"}, {"out.SYM"}},
    {"example.ieee695.x30", {}, 512, {"out.SYM", "out.LIN"}, {"out.SYM"}},
    {"example.sysrof.abs", {}, 530, {"out.SYM", "out.LIN"}, {"out.LXX"}},
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(WriteFailure, CutOutputEndsTheRunWithStatusMinusTwo) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(std::string(c.example) + " limit " + std::to_string(c.limit));
    const std::string input = std::string(QUENMAR_SOURCE_DIR) + "/examples/" + c.example;
    std::vector<std::string> args{input, "-o", "out"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    TempDir whole_dir;
    ASSERT_EQ(RunQuenmar(args, whole_dir.path()).status, 0);

    TempDir cut_dir;
    const auto cut = testing::RunProcessWithFileLimit(QUENMAR_EXE, args, cut_dir.path(), c.limit);
    EXPECT_EQ(cut.status, -2);
    std::string messages;
    for (const std::string& name : c.named) messages += WriteFailedMessage(name);
    EXPECT_NE(cut.output.find(messages), std::string::npos) << cut.output;
    EXPECT_EQ(Occurrences(cut.output, text::kWriteFailedSuffix), c.named.size());
    EXPECT_NE(cut.output.find("complete symbols="), std::string::npos);
    for (const std::string& name : c.outputs) {
      SCOPED_TRACE(name);
      const std::string whole = whole_dir.Read(name);
      EXPECT_EQ(cut_dir.Read(name), whole.substr(0, c.limit));
    }
  }
}

}  // namespace
}  // namespace quenmar
