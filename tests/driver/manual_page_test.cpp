// The manual page (doc/quenmar.1.in) is written by hand; these tests hold its
// switch list and exit statuses to what the command line and the driver do.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_driver.h"

namespace quenmar {
namespace {

const std::string kManualPath = std::string(QUENMAR_SOURCE_DIR) + "/doc/quenmar.1.in";

std::vector<std::string> ManualLines() {
  std::ifstream in(kManualPath);
  EXPECT_TRUE(in) << kManualPath;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// roff writes a minus sign as "\-".
std::string Plain(std::string word) {
  for (std::size_t at; (at = word.find("\\-")) != std::string::npos;) word.erase(at, 1);
  return word;
}

// The first word of every tagged paragraph (".TP" then ".B"/".BI"/".BR") of
// one section.
std::vector<std::string> TagsOfSection(const std::string& section) {
  const std::vector<std::string> lines = ManualLines();
  std::vector<std::string> tags;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(".SH ")) inside = lines[i] == ".SH " + section;
    if (!inside || lines[i] != ".TP" || i + 1 == lines.size()) continue;
    std::istringstream tag_line(lines[i + 1]);
    std::string macro, word;
    tag_line >> macro >> word;
    if (macro != ".B" && macro != ".BI" && macro != ".BR") continue;
    word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
    tags.push_back(Plain(word));
  }
  return tags;
}

// A word the command line takes as a switch leaves no input path behind.
bool IsSwitch(const std::string& word) {
  const std::vector<std::string> args = {"quenmar", word};
  ConvertOptions options;
  ParseCommandLine(args, options);
  return options.input_path.empty();
}

TEST(ManualPage, ListsEverySwitchTheCommandLineTakes) {
  std::set<std::string> accepted;
  std::vector<std::string> candidates = {"-adef", "-?", "-?1a2c"};
  for (char c = 'a'; c <= 'z'; ++c) candidates.push_back(std::string("-") + c);
  for (const std::string& word : candidates) {
    if (IsSwitch(word)) accepted.insert(word.starts_with("-?") ? "-?" : word);
  }
  const std::vector<std::string> tags = TagsOfSection("OPTIONS");
  const std::set<std::string> documented(tags.begin(), tags.end());
  EXPECT_EQ(documented.size(), tags.size()) << "a switch is described twice";
  EXPECT_EQ(documented, accepted);
}

TEST(ManualPage, ListsEveryExitStatus) {
  const std::set<int> statuses = {kStatusOk, kStatusNoInput, kStatusBadFormat, kStatusOutputCut,
                                  kStatusNoSymbols, kStatusNoLines};
  std::set<std::string> expected;
  for (int status : statuses) expected.insert(std::to_string(status));
  const std::vector<std::string> tags = TagsOfSection("EXIT STATUS");
  EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()), expected);
  // A negative status reaches a POSIX shell modulo 256, and the page says so.
  std::size_t negative = 0;
  for (const std::string& line : ManualLines()) {
    if (!line.starts_with(".BR \"\\-")) continue;
    const int status = -std::stoi(line.substr(7));
    EXPECT_NE(line.find("(" + std::to_string(status & 0xFF) + ")"), std::string::npos) << line;
    ++negative;
  }
  EXPECT_EQ(negative, expected.size() - 1);
}

}  // namespace
}  // namespace quenmar
