// The revision the build writes into the program is the source tree's Git
// revision, when Git can tell it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "quenmar_revision.h"

namespace quenmar {
namespace {

std::string CommandOutput(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char chunk[256];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
    text.append(chunk, got);
  }
  const int status = ::pclose(pipe);
  return status == 0 ? text : std::string();
}

TEST(BuildRevision, IsTheSourceTreesGitRevision) {
  const std::string git = "git -C '" + std::string(QUENMAR_SOURCE_DIR) + "' ";
  std::string head = CommandOutput(git + "rev-parse --short=12 HEAD 2>/dev/null");
  if (head.empty()) GTEST_SKIP() << "no Git checkout, or no git";
  head.pop_back();  // the line feed
  const std::string revision = QUENMAR_REVISION;
  EXPECT_TRUE(revision == head || revision == head + "-modified") << revision << " " << head;
}

}  // namespace
}  // namespace quenmar
