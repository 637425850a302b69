// An input path without extension reads the file with the added extension;
// when there is none, a file of that very name (what a GNU link writes) is
// converted as given, with the outputs named as for the added extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/messages.h"
#include "support/elf_example.h"
#include "support/process.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"
#include "support/unit_times.h"

namespace quenmar {
namespace {

using testing::RunQuenmar;
using testing::StartLines;
using testing::TempDir;

const char* const kOutputs[] = {"firmware.SYM", "firmware.LIN", "firmware.MEB", "firmware.mot"};

// The same command line on the same bytes under the extended name: every
// output and message the same.
TEST(ExtensionlessInput, FileWithoutExtensionIsConvertedAsGiven) {
  const std::string elf = testing::ExampleElfString(173);
  for (const char* extension : {".abs", ".DBG"}) {
    const std::vector<std::string> args =
        extension == std::string(".abs") ? std::vector<std::string>{"-a", "firmware"}
                                         : std::vector<std::string>{"firmware"};
    TempDir as_given, extended;
    as_given.Write("firmware", elf);
    extended.Write(std::string("firmware") + extension, elf);
    const auto result = RunQuenmar(args, as_given.path());
    const auto reference = RunQuenmar(args, extended.path());
    EXPECT_EQ(result.status, 0) << extension;
    EXPECT_EQ(testing::WithoutUnitTimes(result.output),
              testing::WithoutUnitTimes(reference.output))
        << extension;
    for (const char* name : kOutputs) {
      EXPECT_EQ(as_given.Exists(name), extended.Exists(name)) << name;
      EXPECT_EQ(as_given.Read(name), extended.Read(name)) << name;
    }
    EXPECT_TRUE(as_given.Exists("firmware.SYM")) << extension;
  }
}

TEST(ExtensionlessInput, AddedExtensionKeepsPrecedence) {
  const std::vector<std::uint8_t> sysrof = testing::BuildExampleSysrof();
  TempDir both, extended_only;
  both.Write("firmware", std::string(sysrof.begin(), sysrof.end()));
  both.Write("firmware.DBG", testing::ExampleElfString(173));
  extended_only.Write("firmware.DBG", testing::ExampleElfString(173));
  const auto result = RunQuenmar({"firmware"}, both.path());
  const auto reference = RunQuenmar({"firmware"}, extended_only.path());
  EXPECT_EQ(result.status, reference.status);
  EXPECT_EQ(testing::WithoutUnitTimes(result.output),
            testing::WithoutUnitTimes(reference.output));
  EXPECT_EQ(both.Read("firmware.SYM"), extended_only.Read("firmware.SYM"));
  EXPECT_TRUE(both.Exists("firmware.MEB"));  // the ELF file was read
}

// Only a file is read as given: a folder of that name, or nothing, still
// names the path with the added extension. An empty file, read as given,
// is named as given.
TEST(ExtensionlessInput, WhatIsNoFileStillNamesTheAddedExtension) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  dir.Write("empty", "");
  struct Case {
    std::string argument;
    std::string shown;
  };
  const Case cases[] = {
      {"folder", "folder.DBG"},
      {"missing", "missing.DBG"},
      {"empty", "empty"},
  };
  for (const Case& c : cases) {
    const auto result = RunQuenmar({c.argument}, dir.path());
    EXPECT_EQ(result.status, -1) << c.argument;
    EXPECT_EQ(result.output, StartLines(" " + c.argument) + c.shown + text::kInputMissingSuffix);
  }
}

}  // namespace
}  // namespace quenmar
