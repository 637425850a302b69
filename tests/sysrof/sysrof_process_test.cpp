// SYSROF input through the real converter: exit status, messages, and the
// files a run leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"
#include "support/process.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::RunQuenmar;
using testing::StartLines;
using testing::SysrofBuilder;
using testing::TempDir;
using testing::sysrof_data::DebugSymbol;
using testing::sysrof_data::Kind;

// Runs the converter on small SYSROF images and checks its exit status, its printed text and the
// files it leaves. A test puts an image into its own temporary directory, or takes the shipped
// one, calls RunQuenmar with that directory and then looks for the outputs there. Expected
// listings are kept with bare newlines and go through Crlf before they are compared with the file
// contents. Line output first collects under .LXX and carries the name .LIN only after a
// successful or partly successful run, so the extension found shows how the run ended.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Written by hand from the records of BuildExampleSysrof().
const char kExampleSymbols[] =
    "0x00001000 _main                                                             (VOID)\n"
    "0x00FFE000 _counter                                                          (WORD) \n"
    "0x00FFE004 _table                                                            (LONG) [2 10 4 ]\n"
    "0x00FFE0A4 count@main.c                                                      (BYTE) \n"
    "0x00FFE0A8 _ratio                                                            (DBLE) \n"
    "0x00001100 _checksum                                                         (VOID)\n";

// The two files hold 20 and 6 address lines, which give the lines=26 of the closing message; the
// directory and file headings are not counted. A change to the example records has to be carried
// into both texts and that message.
const char kExampleLines[] =
    "-****  C:\\demo\\src\n"
    "+****  main.c\n"
    "0x00001000    10\n"
    "0x00001006    11\n"
    "0x0000100C    12\n"
    "0x00001012    13\n"
    "0x00001018    14\n"
    "0x0000101E    15\n"
    "0x00001024    16\n"
    "0x0000102A    17\n"
    "0x00001030    18\n"
    "0x00001036    19\n"
    "0x0000103C    20\n"
    "0x00001042    21\n"
    "0x00001048    22\n"
    "0x0000104E    23\n"
    "0x00001054    24\n"
    "0x0000105A    25\n"
    "0x00001060    26\n"
    "0x00001066    27\n"
    "0x0000106C    28\n"
    "0x00001072    29\n"
    "-****  C:\\demo\\src\n"
    "+****  util.c\n"
    "0x00001100     3\n"
    "0x00001106     4\n"
    "0x0000110C     5\n"
    "0x00001112     6\n"
    "0x00001118     7\n"
    "0x0000111E     8\n";

TEST(SysrofProcess, ExampleConvertsIntoListingAndLineFile) {
  TempDir dir;
  dir.Write("example.abs", AsString(testing::BuildExampleSysrof()));
  const auto result = RunQuenmar({"example.abs", "-o", "out"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            StartLines(" example.abs -o out") + "complete symbols=6 lines=26\n");
  EXPECT_EQ(dir.Read("out.SYM"), Crlf(kExampleSymbols));
  EXPECT_EQ(dir.Read("out.LIN"), Crlf(kExampleLines));
  EXPECT_FALSE(dir.Exists("out.LXX"));  // renamed to the line file
  EXPECT_FALSE(dir.Exists("out.MEB"));
}

// The shipped example is what the builder makes today, and converts.
TEST(SysrofProcess, ShippedExampleIsCurrentAndConverts) {
  const std::string shipped = std::string(QUENMAR_SOURCE_DIR) + "/examples/example.sysrof.abs";
  // Fatal on purpose: with stale bytes the comparisons below would fail too and hide the real
  // cause, which the message names together with its cure.
  ASSERT_EQ(testing::ReadFileBytes(shipped), AsString(testing::BuildExampleSysrof()))
      << "regenerate it: build/tools/make_example_sysrof examples/example.sysrof.abs";
  TempDir dir;
  // The input lies in the source tree, so -o spells out a full path in the temporary directory,
  // where the reads below look.
  const auto result = RunQuenmar({shipped, "-o", dir.File("example")}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("example.SYM"), Crlf(kExampleSymbols));
  EXPECT_EQ(dir.Read("example.LIN"), Crlf(kExampleLines));
}

TEST(SysrofProcess, NoDirectoryInfoSwitch) {
  TempDir dir;
  SysrofBuilder image;
  image.Header().Sections({{1, 0x400}}).SourceFile("D:\\work\\src\\main.c")
      .Lines({{0, 3, 1, 0x10, 0}})
      .Symbol(DebugSymbol{Kind(1), "_f", 0, 2, 1, 0x10, "_f"});
  dir.Write("in.abs", image.str());
  const auto result = RunQuenmar({"-r", "in.abs"}, dir.path());
  EXPECT_EQ(result.status, 0);
  // With -r the directory line is gone and the file heading loses its plus sign, although the
  // source path in the image has a directory.
  EXPECT_EQ(dir.Read("in.LIN"), Crlf("****  main.c\n0x00000410     3\n"));
}

TEST(SysrofProcess, RefusedInputKeepsWhatWasWritten) {
  struct Case {
    const char* what;
    SysrofBuilder tail;
  };
  Case cases[] = {
      {"bad checksum", SysrofBuilder().Fragment(0xC0, {0, 0, 0, 0, 0x80, 1, 'x'}, -1)},
      {"version 1", SysrofBuilder().Header(0, 1)},
  };
  for (Case& c : cases) {
    TempDir dir;
    SysrofBuilder image;
    // The refused record sits between a finished unit and another source file. Output from before
    // it must survive, and nothing of b.c may appear after it.
    image.Header().Sections({{1, 0x400}}).SourceFile("a.c", true).Lines({{0, 3, 1, 0x10, 0}})
        .Symbol(DebugSymbol{Kind(1), "_f", 0, 2, 1, 0x10, "_f"})
        .Raw(c.tail.bytes())
        .SourceFile("b.c", true);
    dir.Write("in.abs", image.str());
    const auto result = RunQuenmar({"in.abs"}, dir.path());
    EXPECT_EQ(result.status, -2) << c.what;
    EXPECT_EQ(result.output, StartLines(" in.abs") + text::kUnexpectedContent) << c.what;
    // The line output keeps its working name because the run stopped before the rename.
    EXPECT_EQ(dir.Read("in.LXX"), Crlf("****  a.c\n0x00000410     3\n")) << c.what;
    // The name is padded to 65 columns: two for _f and 63 blanks, then a space and the type.
    EXPECT_EQ(dir.Read("in.SYM"),
              Crlf("0x00000410 _f" + std::string(63, ' ') + " (VOID)\n")) << c.what;
    EXPECT_FALSE(dir.Exists("in.LIN")) << c.what;
  }
}

TEST(SysrofProcess, OutputsThatCannotBeCreated) {
  TempDir dir;
  dir.Write("in.abs", AsString(testing::BuildExampleSysrof()));
  // The directory "missing" does not exist, so the outputs cannot be opened. Status and message
  // equal those of refused input, so a caller cannot tell the two apart by them.
  const auto result = RunQuenmar({"in.abs", "-o", "missing/out"}, dir.path());
  EXPECT_EQ(result.status, -2);
  EXPECT_EQ(result.output, StartLines(" in.abs -o missing/out") + text::kUnexpectedContent);
}

TEST(SysrofProcess, EmptyOutputsAreRemoved) {
  struct Case {
    const char* what;
    SysrofBuilder image;
    int status;
    bool symbol_file, line_file;
  };
  // An empty symbol file gives -3 and an empty line file -4; when both are empty, -3 wins. The
  // line records of the first two cases differ just in their leading field: 0 yields an entry, 1
  // yields none.
  Case cases[] = {
      {"no symbols", SysrofBuilder().Header().SourceFile("a.c", true).Lines({{0, 1, 0, 0, 0}}),
       -3, false, true},
      {"no line entries",
       SysrofBuilder().Header().SourceFile("a.c", true).Lines({{1, 1, 0, 0, 0}})
           .Symbol(DebugSymbol{Kind(1), "_f", 0, 2, 0, 0, "_f"}),
       -4, true, false},
      {"nothing", SysrofBuilder().Header(), -3, false, false},
  };
  for (Case& c : cases) {
    TempDir dir;
    dir.Write("in.abs", c.image.str());
    const auto result = RunQuenmar({"in.abs"}, dir.path());
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(dir.Exists("in.SYM"), c.symbol_file) << c.what;
    EXPECT_EQ(dir.Exists("in.LIN"), c.line_file) << c.what;
    EXPECT_FALSE(dir.Exists("in.LXX")) << c.what;
  }
}

}  // namespace
}  // namespace quenmar
