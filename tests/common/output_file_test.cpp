// The output file stores every "\n" as CR LF, on disk and in memory alike,
// whatever the sizes of the texts written and wherever the block buffer of a
// disk file fills up.
#include "common/output_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::TempDir;

// Writes the texts into a disk file and an in-memory file; both must hold
// the texts joined, with CR LF line ends.
void ExpectStoredWithCrLf(const std::vector<std::string>& texts, const std::string& label) {
  TempDir dir;
  OutputFile disk, memory;
  ASSERT_TRUE(disk.Create(dir.File("out.SYM")));
  memory.CreateInMemory();
  std::string joined;
  for (const std::string& text : texts) {
    disk.Write(text);
    memory.Write(text);
    joined += text;
  }
  disk.Close();
  const std::string expected = Crlf(joined);
  EXPECT_EQ(dir.Read("out.SYM"), expected) << label;
  EXPECT_EQ(memory.contents(), expected) << label;
}

TEST(OutputFile, LineEndsBecomeCrLf) {
  ExpectStoredWithCrLf({}, "nothing");
  ExpectStoredWithCrLf({"", "\n", "", "\n\n"}, "line feeds only");
  ExpectStoredWithCrLf({"+ name[a]\n", "no end", " then\n", "\r\n", "\rx\r"}, "short texts");
  ExpectStoredWithCrLf({std::string("a\0b\n", 4)}, "a zero byte is written as it stands");
}

// Texts of every size around the 64 KiB block and half of it, one of them
// nothing but line feeds (each doubles), and many short lines that fill the
// block unevenly.
TEST(OutputFile, TextsAroundTheBlockSize) {
  for (const std::size_t size : {32767u, 32768u, 32769u, 65535u, 65536u, 65537u, 200001u}) {
    std::string text(size, 'x');
    for (std::size_t i = 7; i < size; i += 13) text[i] = '\n';
    ExpectStoredWithCrLf({"lead\n", text, "tail\n"}, "size " + std::to_string(size));
    ExpectStoredWithCrLf({std::string(size, '\n')}, "line feeds " + std::to_string(size));
  }
  std::vector<std::string> rows;
  for (unsigned i = 0; i < 20000; ++i) rows.push_back("+0x" + std::to_string(i * 7) + "\n");
  ExpectStoredWithCrLf(rows, "many rows");
}

TEST(OutputFile, NothingIsWrittenWhenNotOpen) {
  OutputFile file;
  file.Write("lost\n");
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(file.contents(), "");
  file.CreateInMemory();
  file.Write("kept\n");
  file.Close();
  file.Write("after close\n");
  EXPECT_EQ(file.contents(), "kept\r\n");
}

}  // namespace
}  // namespace quenmar
