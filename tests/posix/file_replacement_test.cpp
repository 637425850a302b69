// Rerunning over old output files: a plain file of the user's own is
// replaced by a new one with its permissions; a symbolic link, a file with
// several names and a read-only file are treated as before (written
// through, truncated in place, refused).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/output_file.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::TempDir;

bool WriteAnew(const std::string& path, const std::string& text) {
  OutputFile file;
  if (!file.Create(path)) return false;
  file.Write(text);
  file.Close();
  return !file.failed();
}

struct stat StatOf(const std::string& path) {
  struct stat s {};
  ::lstat(path.c_str(), &s);
  return s;
}

TEST(FileReplacement, OldFileIsReplacedWithItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("out.SYM");
  dir.Write("out.SYM", std::string(100000, 'o'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const ino_t old_inode = StatOf(path).st_ino;
  // Held open, the old file keeps its inode number from being reused.
  FILE* held = std::fopen(path.c_str(), "rb");
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(WriteAnew(path, "new\n"));
  EXPECT_NE(StatOf(path).st_ino, old_inode);  // not truncated in place
  std::fclose(held);
  EXPECT_EQ(dir.Read("out.SYM"), "new\r\n");
  EXPECT_EQ(StatOf(path).st_mode & 0777, 0640u);
}

TEST(FileReplacement, LinkedFilesAreWrittenInPlace) {
  TempDir dir;
  dir.Write("target", "old contents\n");
  // A symbolic link stays a link and the file it names gets the text.
  const std::string symbolic = dir.File("symbolic.SYM");
  ASSERT_EQ(::symlink(dir.File("target").c_str(), symbolic.c_str()), 0);
  ASSERT_TRUE(WriteAnew(symbolic, "through the link\n"));
  EXPECT_TRUE(S_ISLNK(StatOf(symbolic).st_mode));
  EXPECT_EQ(dir.Read("target"), "through the link\r\n");
  // A file with a second name: both names see the new text.
  const std::string second = dir.File("second.SYM");
  ASSERT_EQ(::link(dir.File("target").c_str(), second.c_str()), 0);
  ASSERT_TRUE(WriteAnew(second, "both names\n"));
  EXPECT_EQ(dir.Read("target"), "both names\r\n");
  EXPECT_EQ(StatOf(second).st_ino, StatOf(dir.File("target")).st_ino);
}

TEST(FileReplacement, ReadOnlyFileIsStillRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes read-only files";
  TempDir dir;
  const std::string path = dir.File("locked.SYM");
  dir.Write("locked.SYM", "kept\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  OutputFile file;
  EXPECT_FALSE(file.Create(path));
  EXPECT_EQ(dir.Read("locked.SYM"), "kept\n");
}

}  // namespace
}  // namespace quenmar
