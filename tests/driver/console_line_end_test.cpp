// Messages reach the console in the platform's text mode: every "\n" becomes
// the console line end once (CR LF on Windows, never CR CR LF), and the output
// files, which store CR LF themselves, are not converted a second time.
#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

std::string WithConsoleLineEnds(const std::string& text) {
  std::string bytes;
  for (const char c : text) {
    if (c == '\n') bytes += testing::ConsoleLineEnd();
    else bytes += c;
  }
  return bytes;
}

TEST(ConsoleLineEnd, EveryMessageLineEndIsConvertedOnce) {
  testing::TempDir dir;
  const auto result = testing::RunQuenmar({}, dir.path());
  const std::string text =
      std::string("/usage: ") + QUENMAR_EXE + "\n" + text::kBanner + text::kUsageText;
  EXPECT_EQ(result.output, text);
  EXPECT_EQ(result.console_bytes, WithConsoleLineEnds(text));
}

TEST(ConsoleLineEnd, OutputFilesKeepTheirOwnCrLf) {
  testing::TempDir dir;
  dir.Write("prog.abs", std::string("\x7F" "ELF", 4) + std::string(60, '\0'));
  const auto result = testing::RunQuenmar({"-d", "prog.abs"}, dir.path());
  ASSERT_TRUE(dir.Exists("prog.LXX"));
  const std::string work = dir.Read("prog.LXX");
  EXPECT_NE(work.find("\r\n"), std::string::npos);
  EXPECT_EQ(work.find("\r\r"), std::string::npos);
  EXPECT_EQ(result.console_bytes, WithConsoleLineEnds(result.output));
}

}  // namespace
}  // namespace quenmar
