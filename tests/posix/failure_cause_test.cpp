// Each input that cannot be read and each output file that cannot be
// created gets one line on standard error with the system's cause; the
// standard output and the status stay what the callers parse. A run without
// such a failure writes nothing on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/messages.h"
#include "support/elf_example.h"
#include "support/ieee695_example.h"
#include "support/posix/console_process.h"
#include "support/process.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::StandardOutput;
using testing::StartLines;

std::string Cause(const std::string& path, const std::string& cause) {
  return "quenmar: cannot read " + path + ": " + cause + "\n";
}

TEST(FailureCause, UnreadableInputNamesItsCause) {
  testing::TempDir dir;
  dir.Write("empty.abs", "");
  dir.Write("locked.abs", "\x7F" "ELF");
  chmod(dir.File("locked.abs").c_str(), 0);
  std::filesystem::create_directory(dir.File("folder.abs"));
  struct Case {
    std::string argument;
    std::string shown;
    std::string cause;
  };
  std::vector<Case> cases = {
      {"missing.abs", "missing.abs", std::strerror(ENOENT)},
      {"missing", "missing.DBG", std::strerror(ENOENT)},
      {"empty.abs", "empty.abs", "empty file"},
      {"folder.abs", "folder.abs", std::strerror(EISDIR)},
  };
  // The superuser reads any file.
  if (geteuid() != 0) cases.push_back({"locked.abs", "locked.abs", std::strerror(EACCES)});
  for (const Case& c : cases) {
    const auto run = testing::RunQuenmarOn(StandardOutput::kPipe, "C", {c.argument}, dir.path());
    EXPECT_EQ(run.status, -1) << c.argument;
    EXPECT_EQ(run.output, StartLines(" " + c.argument) + c.shown + text::kInputMissingSuffix);
    EXPECT_EQ(run.errors, Cause(c.shown, c.cause)) << c.argument;
  }
}

// A missing output folder: the ELF run ends without symbols, the IEEE-695
// and SYSROF converters report unexpected content, as before; standard
// error says what really failed, once.
TEST(FailureCause, MissingOutputFolderIsNamedOnce) {
  const std::vector<std::uint8_t> sysrof = testing::BuildExampleSysrof();
  struct Case {
    const char* format;
    std::string bytes;
    std::string last_message;
    int status;
  };
  const Case cases[] = {
      {"ELF", testing::ExampleElfString(173), "complete symbols=0 lines=0\n", -3},
      {"IEEE-695", testing::ExampleIeee695Image(), text::kUnexpectedContent, -2},
      {"SYSROF", std::string(sysrof.begin(), sysrof.end()), text::kUnexpectedContent, -2},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    dir.Write("prog.abs", c.bytes);
    const auto run = testing::RunQuenmarOn(StandardOutput::kPipe, "C",
                                           {"prog.abs", "-o", "absent/out"}, dir.path());
    EXPECT_EQ(run.status, c.status) << c.format;
    EXPECT_TRUE(run.output.starts_with(StartLines(" prog.abs -o absent/out"))) << c.format;
    EXPECT_TRUE(run.output.ends_with(c.last_message)) << c.format;
    EXPECT_EQ(run.errors, "quenmar: cannot create absent/out.LXX: no such folder\n") << c.format;
  }
}

TEST(FailureCause, OutputThatIsAFolderNamesTheSystemsCause) {
  testing::TempDir dir;
  dir.Write("prog.abs", testing::ExampleElfString(173));
  std::filesystem::create_directory(dir.File("prog.SYM"));
  const auto run = testing::RunQuenmarOn(StandardOutput::kPipe, "C", {"prog.abs"}, dir.path());
  EXPECT_EQ(run.status, -3);
  EXPECT_EQ(run.errors,
            "quenmar: cannot create prog.SYM: " + std::string(std::strerror(EISDIR)) + "\n");
}

TEST(FailureCause, RunsWithoutFailureWriteNothingOnStandardError) {
  const std::vector<std::uint8_t> sysrof = testing::BuildExampleSysrof();
  testing::TempDir dir;
  dir.Write("elf.abs", testing::ExampleElfString(173));
  dir.Write("ieee.abs", testing::ExampleIeee695Image());
  dir.Write("sysrof.abs", std::string(sysrof.begin(), sysrof.end()));
  const std::vector<std::vector<std::string>> runs = {
      {}, {"--help"}, {"--version"}, {"-a", "-d", "elf.abs"}, {"ieee.abs"}, {"sysrof.abs"},
      {"-a", "sysrof.abs"},  // refused before any file: no failure of the system
  };
  for (const auto& args : runs) {
    const auto run = testing::RunQuenmarOn(StandardOutput::kPipe, "C", args, dir.path());
    EXPECT_EQ(run.errors, "") << (args.empty() ? "" : args.back());
  }
}

}  // namespace
}  // namespace quenmar
