// "--help" and "--version" as the first argument print the English usage
// text or the version and end with status 0; every other spelling and
// place keeps its meaning as a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "driver/command_line.h"
#include "driver/program_info.h"
#include "quenmar_revision.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::RunQuenmar;
using testing::StartLines;

TEST(ProgramInfo, HelpPrintsTheUsageTextAndSucceeds) {
  testing::TempDir dir;
  const auto result = RunQuenmar({"--help"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, HelpText());
  EXPECT_TRUE(result.output.starts_with("Usage: quenmar [switches] input [-o output-base]\n"));
}

TEST(ProgramInfo, VersionPrintsTheBuildsVersionAndRevision) {
  testing::TempDir dir;
  const auto result = RunQuenmar({"--version"}, dir.path());
  EXPECT_EQ(result.status, 0);
  const std::string revision = QUENMAR_REVISION;
  const std::string first_line =
      "quenmar " QUENMAR_VERSION + (revision.empty() ? "" : " (git " + revision + ")") + "\n";
  EXPECT_TRUE(result.output.starts_with(first_line)) << result.output;
  EXPECT_EQ(std::string(QUENMAR_VERSION), QUENMAR_PROJECT_VERSION);
}

// A word the command line takes as a switch leaves no input path behind.
bool IsSwitch(const std::string& word) {
  const std::vector<std::string> args = {"quenmar", word};
  ConvertOptions options;
  ParseCommandLine(args, options);
  return options.input_path.empty();
}

TEST(ProgramInfo, HelpDescribesEverySwitchTheCommandLineTakes) {
  std::vector<std::string> candidates = {"-adef", "-?"};
  for (char c = 'a'; c <= 'z'; ++c) candidates.push_back(std::string("-") + c);
  const std::string help = HelpText();
  for (const std::string& word : candidates) {
    const bool described = help.find("\n  " + word + (word == "-?" ? "N" : "") + " ") !=
                           std::string::npos;
    EXPECT_EQ(described, IsSwitch(word)) << word;
  }
  for (const char* word : {"--help", "--version"}) {
    EXPECT_NE(help.find(std::string("\n  ") + word + " "), std::string::npos) << word;
  }
}

// Front-ends and scripts pass paths; only the two exact long forms in the
// first place are taken for requests.
TEST(ProgramInfo, OtherSpellingsAndPlacesStayPaths) {
  testing::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string echo;
    std::string shown;
  };
  const Case cases[] = {
      {{"-h"}, " -h", "-h.DBG"},
      {{"--HELP"}, " --HELP", "--HELP.DBG"},
      {{"--Version"}, " --Version", "--Version.DBG"},
      {{"-help"}, " -help", "-help.DBG"},
      {{"--help=all"}, " --help=all", "--help=all.DBG"},
      {{"prog.abs", "--help"}, " prog.abs --help", "--help.DBG"},
      {{"-d", "--version"}, " -d --version", "--version.DBG"},
  };
  for (const Case& c : cases) {
    const auto result = RunQuenmar(c.args, dir.path());
    EXPECT_EQ(result.status, -1) << c.echo;
    EXPECT_EQ(result.output, StartLines(c.echo) + c.shown + text::kInputMissingSuffix);
  }
}

}  // namespace
}  // namespace quenmar
