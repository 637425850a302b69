// The input file is read whole, whatever kind of file it is, and what holds
// no bytes is refused.
#include "driver/input_image.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#endif

namespace quenmar {
namespace {

std::string AsText(std::span<const std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(InputImage, LoadsARegularFileWhole) {
  testing::TempDir dir;
  const std::string bytes = std::string("\x7F" "ELF", 4) + std::string(70000, 'x') + "end";
  dir.Write("input.elf", bytes);
  InputImage image;
  ASSERT_TRUE(image.Load(dir.File("input.elf")));
  EXPECT_EQ(AsText(image.bytes()), bytes);
}

TEST(InputImage, RefusesMissingEmptyAndDirectory) {
  testing::TempDir dir;
  dir.Write("empty.abs", "");
  for (const std::string& path : {dir.File("missing.abs"), dir.File("empty.abs"), dir.path()}) {
    InputImage image;
    EXPECT_FALSE(image.Load(path)) << path;
  }
}

#ifndef _WIN32
// A pipe has no size to read up to: its bytes are read until it ends.
TEST(InputImage, ReadsAPipeThatCannotBeMapped) {
  testing::TempDir dir;
  const std::string path = dir.File("input.fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string bytes(200000, 'q');
  std::thread writer([&] { std::ofstream(path, std::ios::binary) << bytes; });
  InputImage image;
  const bool loaded = image.Load(path);
  writer.join();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(AsText(image.bytes()), bytes);
}

// A regular file is mapped, unless the run writes it: named as an output,
// or reached from one through a symbolic or a hard link. Those are read.
TEST(InputImage, MapsOnlyAFileTheRunDoesNotWrite) {
  testing::TempDir dir;
  const std::string bytes = std::string("\x7F" "ELF", 4) + std::string(5000, 'm');
  dir.Write("prog.abs", bytes);
  const std::string input = dir.File("prog.abs");
  ASSERT_EQ(::symlink(input.c_str(), dir.File("soft.SYM").c_str()), 0);
  ASSERT_EQ(::link(input.c_str(), dir.File("hard.LIN").c_str()), 0);
  struct Case {
    std::vector<std::string> written;
    bool mapped;
  };
  const Case cases[] = {
      {{dir.File("prog.LXX"), dir.File("prog.SYM"), ""}, true},
      {{dir.File("prog.LXX"), input}, false},
      {{dir.File("soft.SYM")}, false},
      {{dir.File("hard.LIN")}, false},
  };
  for (const Case& c : cases) {
    InputImage image;
    ASSERT_TRUE(image.Load(input, c.written));
    EXPECT_EQ(image.mapped(), c.mapped) << c.written.front();
    EXPECT_EQ(AsText(image.bytes()), bytes);
  }
}
#endif

}  // namespace
}  // namespace quenmar
