// The converter as its callers see it: standard output bytes, exit status and
// which files a run leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "support/elf_example.h"
#include "support/ieee695_example.h"
#include "support/process.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::RunQuenmar;
using testing::StartLines;
using testing::TempDir;

// The smallest input that is neither ELF nor IEEE-695: read as SYSROF.
const std::string kNonElfInput = "\x80\x03\x00\x00\x7C";

TEST(DriverProcess, NoArgumentsPrintsUsage) {
  TempDir dir;
  const auto result = RunQuenmar({}, dir.path());
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.output, StartLines("") + text::kUsageText);
}

TEST(DriverProcess, MissingEmptyOrDirectoryInput) {
  TempDir dir;
  dir.Write("empty.abs", "");
  struct Case {
    std::string argument;
    std::string shown;
  };
  const Case cases[] = {
      {"missing.abs", "missing.abs"},
      {"missing", "missing.DBG"},  // shown with the default extension
      {"empty.abs", "empty.abs"},
      {"50%s.abs", "50%s.abs"},    // a "%" in a path is printed as it stands
      {".", "."},                  // a directory reads as empty
  };
  for (const Case& c : cases) {
    const auto result = RunQuenmar({c.argument}, dir.path());
    EXPECT_EQ(result.status, -1) << c.argument;
    EXPECT_EQ(result.output, StartLines(" " + c.argument) + c.shown + text::kInputMissingSuffix);
  }
}

TEST(DriverProcess, ElfOnlySwitchesRefuseOtherInputBeforeAnyFile) {
  TempDir dir;
  dir.Write("in.abs", kNonElfInput);
  dir.Write("ieee.abs", "\xE0\x00");
  for (const char* input : {"in.abs", "ieee.abs"}) {
    for (const char* flag : {"-a", "-i", "-g", "-f", "-m", "-I"}) {
      const auto result = RunQuenmar({flag, input}, dir.path());
      EXPECT_EQ(result.status, -2) << flag;
      EXPECT_EQ(result.output, StartLines(std::string(" ") + flag + " " + input) + text::kNotElf);
      for (const char* ext : {"LXX", "LIN", "SYM", "MEB", "mot"}) {
        const std::string stem = std::string(input).substr(0, std::string(input).find('.'));
        EXPECT_FALSE(dir.Exists(stem + "." + ext)) << flag << " " << ext;
      }
    }
  }
}

TEST(DriverProcess, EchoLineLimitMessageComesFirstAndRunGoesOn) {
  TempDir dir;
  const std::string long_argument(300, 'x');
  const auto result = RunQuenmar({long_argument}, dir.path());
  std::string echo = std::string("/usage: ") + QUENMAR_EXE + " " + long_argument;
  echo.resize(255);
  EXPECT_EQ(result.output, std::string(text::kLengthTooLong) + echo + "\n" + text::kBanner +
                               text::kUsageText);
  EXPECT_EQ(result.status, -1);
}

TEST(DriverProcess, ElfInputWritesHeadersAndKeepsWorkFileWithDump) {
  TempDir dir;
  dir.Write("prog.abs", std::string("\x7F" "ELF", 4) + std::string(60, '\0'));
  const auto result = RunQuenmar({"-d", "-m", "-i", "prog.abs"}, dir.path());
  EXPECT_EQ(result.status, -3);
  ASSERT_TRUE(dir.Exists("prog.LXX"));
  const std::string work = dir.Read("prog.LXX");
  const std::string echo = "/usage: " + std::string(QUENMAR_EXE) + " -d -m -i prog.abs";
  EXPECT_EQ(work.substr(0, work.find("\r\n", work.find(echo)) + 2),
            testing::Crlf("/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n" + echo + "\n"));
  EXPECT_FALSE(dir.Exists("prog.SYM"));  // no symbols: deleted
  EXPECT_FALSE(dir.Exists("prog.LIN"));  // no line entries: deleted
}

TEST(DriverProcess, ElfWorkFileIsDeletedWithoutDump) {
  TempDir dir;
  dir.Write("prog.abs", std::string("\x7F" "ELF", 4) + std::string(60, '\0'));
  const auto result = RunQuenmar({"prog.abs"}, dir.path());
  EXPECT_EQ(result.status, -3);
  EXPECT_FALSE(dir.Exists("prog.LXX"));
  EXPECT_NE(result.output.find("GetSection()\nGetDebugLocAll()\nGetDebugSymTabAll()\n"
                               "GetDebugInfoAll()\nGetDebugLineAll()\n"),
            std::string::npos);
  EXPECT_TRUE(result.output.ends_with("complete symbols=0 lines=0\n"));
}

TEST(DriverProcess, NoLocalsSkipsTheLocationPass) {
  TempDir dir;
  dir.Write("prog.abs", std::string("\x7F" "ELF", 4) + std::string(60, '\0'));
  const auto result = RunQuenmar({"-l", "prog.abs"}, dir.path());
  EXPECT_EQ(result.output.find("GetDebugLocAll()"), std::string::npos);
}

// An input named like one of the run's own outputs is overwritten while the
// run goes on: the conversion still reads the bytes the file held at the
// start, and ends as the same bytes under another name end.
TEST(DriverProcess, InputNamedLikeAnOutputIsConvertedAsItWas) {
  const std::vector<std::uint8_t> sysrof = testing::BuildExampleSysrof();
  const std::string inputs[] = {testing::ExampleElfString(173), testing::ExampleIeee695Image(),
                                std::string(sysrof.begin(), sysrof.end())};
  for (const std::string& bytes : inputs) {
    TempDir reference_dir;
    reference_dir.Write("prog.abs", bytes);
    const auto reference = RunQuenmar({"prog.abs"}, reference_dir.path());
    for (const char* name : {"prog.LXX", "prog.LIN", "prog.SYM"}) {
      TempDir dir;
      dir.Write(name, bytes);
      const auto result = RunQuenmar({name}, dir.path());
      EXPECT_EQ(result.status, reference.status) << name;
      EXPECT_NE(result.output.find("complete symbols="), std::string::npos) << name;
      EXPECT_EQ(result.output.substr(result.output.find("complete symbols=")),
                reference.output.substr(reference.output.find("complete symbols=")))
          << name;
    }
  }
}

}  // namespace
}  // namespace quenmar
