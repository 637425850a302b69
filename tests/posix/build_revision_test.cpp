// The build writes the source tree's Git revision into the program
// (cmake/write_revision.cmake): the revision Git tells for a checkout, and
// none for a tree that is no checkout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace quenmar {
namespace {

// Standard output of a shell command; empty when it fails.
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

// The header the script writes for `source_dir`.
std::string RevisionHeader(const std::string& source_dir, const testing::TempDir& out) {
  const std::string command = std::string("'") + QUENMAR_CMAKE_COMMAND + "' -DSOURCE_DIR='" +
                              source_dir + "' -DVERSION=9.8.7 -DOUTPUT='" +
                              out.File("revision.h") + "' -P '" + QUENMAR_SOURCE_DIR +
                              "/cmake/write_revision.cmake'";
  if (std::system(command.c_str()) != 0) return {};
  return out.Read("revision.h");
}

TEST(BuildRevision, IsTheGitRevisionOfACheckout) {
  const std::string git = "git -C '" + std::string(QUENMAR_SOURCE_DIR) + "' ";
  std::string head = CommandOutput(git + "rev-parse --short=12 HEAD 2>/dev/null");
  if (head.empty()) GTEST_SKIP() << "no Git checkout, or no git";
  head.pop_back();  // the line feed
  testing::TempDir out;
  const std::string header = RevisionHeader(QUENMAR_SOURCE_DIR, out);
  EXPECT_NE(header.find("#define QUENMAR_VERSION \"9.8.7\"\n"), std::string::npos) << header;
  const bool clean =
      header.find("#define QUENMAR_REVISION \"" + head + "\"\n") != std::string::npos;
  const bool modified =
      header.find("#define QUENMAR_REVISION \"" + head + "-modified\"\n") != std::string::npos;
  EXPECT_TRUE(clean || modified) << header << "HEAD " << head;
}

TEST(BuildRevision, IsEmptyOutsideACheckout) {
  testing::TempDir tree, out;
  const std::string header = RevisionHeader(tree.path(), out);
  EXPECT_NE(header.find("#define QUENMAR_REVISION \"\"\n"), std::string::npos) << header;
  EXPECT_NE(header.find("#define QUENMAR_VERSION \"9.8.7\"\n"), std::string::npos) << header;
}

}  // namespace
}  // namespace quenmar
