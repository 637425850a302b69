// Messages on a terminal whose locale is UTF-8 are shown in UTF-8; a pipe,
// a terminal of another character set and every output file keep the code
// page 932 bytes.
#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"
#include "support/elf_example.h"
#include "support/posix/console_process.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/text_encoding.h"
#include "support/unit_times.h"

namespace quenmar {
namespace {

using testing::RunQuenmarOn;
using testing::StandardOutput;

constexpr char kUtf8Locale[] = "C.UTF-8";

class Utf8Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::LocaleAvailable(kUtf8Locale)) GTEST_SKIP() << "no locale " << kUtf8Locale;
  }
  testing::TempDir dir_;
};

TEST_F(Utf8Terminal, UsageTextIsShownInUtf8) {
  const auto run = RunQuenmarOn(StandardOutput::kTerminal, kUtf8Locale, {}, dir_.path());
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output, testing::StartLines("") + testing::kUsageTextUtf8);
  EXPECT_EQ(run.errors, "");
}

// The path is the user's, typed in the terminal's own character set: it
// stays as typed, in the echo line and before the message.
TEST_F(Utf8Terminal, TypedPathStaysAsTypedAndTheMessageIsConverted) {
  const std::string path = "データ";
  const auto run = RunQuenmarOn(StandardOutput::kTerminal, kUtf8Locale, {path}, dir_.path());
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output,
            testing::StartLines(" " + path) + path + ".DBG ファイルが有りません！！\n");
}

// Pipes and files (front-ends, logs, `| iconv -f CP932`) keep the bytes, as
// does a terminal of any other character set.
TEST_F(Utf8Terminal, PipeAndOtherTerminalsKeepTheCodePage932Bytes) {
  struct Case {
    StandardOutput outlet;
    const char* locale;
  };
  for (const Case& c : {Case{StandardOutput::kPipe, kUtf8Locale},
                        Case{StandardOutput::kTerminal, "C"},
                        Case{StandardOutput::kTerminal, "POSIX"}}) {
    const auto run = RunQuenmarOn(c.outlet, c.locale, {}, dir_.path());
    EXPECT_EQ(run.output, testing::StartLines("") + text::kUsageText) << c.locale;
    EXPECT_EQ(run.status, -1) << c.locale;
  }
}

TEST_F(Utf8Terminal, OutputFilesAreTheSameBytes) {
  testing::TempDir piped;
  for (const testing::TempDir* d : {&dir_, &piped}) {
    d->Write("prog.abs", testing::ExampleElfString(173));
  }
  const auto on_terminal =
      RunQuenmarOn(StandardOutput::kTerminal, kUtf8Locale, {"-a", "prog.abs"}, dir_.path());
  const auto on_pipe =
      RunQuenmarOn(StandardOutput::kPipe, kUtf8Locale, {"-a", "prog.abs"}, piped.path());
  EXPECT_EQ(on_terminal.status, 0);
  EXPECT_EQ(on_terminal.status, on_pipe.status);
  // Every message of the run is ASCII.
  EXPECT_EQ(testing::WithoutUnitTimes(on_terminal.output),
            testing::WithoutUnitTimes(on_pipe.output));
  for (const char* name : {"prog.SYM", "prog.LIN", "prog.MEB", "prog.mot"}) {
    ASSERT_TRUE(dir_.Exists(name)) << name;
    EXPECT_EQ(dir_.Read(name), piped.Read(name)) << name;
  }
}

}  // namespace
}  // namespace quenmar
