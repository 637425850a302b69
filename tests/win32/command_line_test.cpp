// Arguments reach the child exactly as given: the command line the tests
// build splits back into the same argv under the Windows rules.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win32/command_line.h"

namespace quenmar {
namespace {

std::vector<std::string> SplitLikeTheRunTime(const std::string& line) {
  const std::wstring wide(line.begin(), line.end());  // the cases are ASCII
  int count = 0;
  LPWSTR* parts = ::CommandLineToArgvW(wide.c_str(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    const std::wstring part(parts[i]);
    args.emplace_back(part.begin(), part.end());
  }
  ::LocalFree(parts);
  return args;
}

TEST(CommandLine, SplitsBackIntoTheSameArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"plain", "-a", "in.abs"},
      {"two words", "x"},
      {"", "empty before"},
      {"say \"hi\"", "tab\there"},
      {"dir\\file", "trailing\\", "trailing space\\", "q\\\"uote", "\\\\\""},
      {"50%s.abs", "-?12"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> expected = {"Z:/some dir/Quenmar.exe"};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(SplitLikeTheRunTime(testing::BuildCommandLine(expected[0], args)), expected);
  }
}

}  // namespace
}  // namespace quenmar
