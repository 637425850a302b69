// Golden tests of the line-file finishing step: small hand-written line work
// files in, whole line files out.
#include "driver/line_file_finisher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/line_file_builder.h"
#include "driver/line_groups.h"
#include "driver/text_mode_lines.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::TempDir;

constexpr char kEcho[] = "/usage: quenmar prog.abs";
constexpr char kWorkHeader[] =
    "/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n/usage: quenmar prog.abs\n"
    "/InlineDel=OFF\n";

struct Finish {
  bool inline_delete = false;
  bool view_merge = false;
  int dwarf_version = 2;
};

// Runs FinishLineFile on `work` (written as given) and returns the line file;
// with `builder`, on that builder, else on a new one.
std::string FinishText(const std::string& work, Finish f = {},
                       LineFileBuilder* builder = nullptr) {
  TempDir dir;
  dir.Write("prog.LXX", work);
  ConvertOptions options;
  options.echo_line = kEcho;
  options.inline_delete = f.inline_delete ? kOn : kOff;
  options.view_merge = f.view_merge ? kOn : kOff;
  if (builder != nullptr) {
    FinishLineFile(options, dir.File("prog.LIN"), dir.File("prog.LXX"), f.dwarf_version,
                   *builder);
  } else {
    FinishLineFile(options, dir.File("prog.LIN"), dir.File("prog.LXX"), f.dwarf_version);
  }
  EXPECT_TRUE(dir.Exists("prog.LIN"));
  return dir.Read("prog.LIN");
}

// The line file's own header for the default switches.
std::string LineHeader(int version = 2) {
  return std::string(kWorkHeader) + "/Dwarf-Version[" + std::to_string(version) + "]\n";
}

TEST(FinishLineFile, SingleGroupSequence) {
  const std::string work = std::string(kWorkHeader) +
                           "/ trace line of the line program\n"
                           "#LNE_start_sequence#\n"
                           "-****  C:\\src\n"
                           "/****  SrcNameOverIndex(3) Regs(1)\n"
                           "+****  main.c\n"
                           "+0x0000ABCD    12\n"
                           "+0x0000ABD0 123456\n"
                           "$LNE_end_sequence=\n";
  const std::string expected = LineHeader(3) +
                               "#LNE_start_sequence#\n"
                               "-****  C:\\src\n"
                               "+****  main.c\n"
                               "+0x0000ABCD    12\n"
                               "+0x0000ABD0 123456\n"
                               "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(work), {.dwarf_version = 3}), Crlf(expected));
  EXPECT_EQ(FinishText(work, {.dwarf_version = 3}), Crlf(expected));  // bare LF read alike
}

TEST(FinishLineFile, IncludeFileSequencesKeepTheirForm) {
  const std::string body =
      "#LNE_start_sequence#\n"
      "-****  inc\n"
      "+****  a.h\n"
      "$LNE_end_sequence=\n"
      "#LNE_start_sequence#\n"
      "-****  (null)\n"
      "+****  b.h\n"
      "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(kWorkHeader + body)), Crlf(LineHeader() + body));
}

TEST(FinishLineFile, OnlyTheLastDirectoryLineBeforeAFileLineIsKept) {
  const std::string work = std::string(kWorkHeader) +
                           "#LNE_start_sequence#\n"
                           "-****  first\n"
                           "-****  second\n"
                           "+****  f.c\n"
                           "+0x00000010     1\n"
                           "+****  g.c\n"  // no directory line of its own
                           "+0x00000014     2\n"
                           "$LNE_end_sequence=\n"
                           "-****  dangling\n";
  const std::string expected = LineHeader() +
                               "#LNE_start_sequence#\n"
                               "-****  second\n"
                               "+****  f.c\n"
                               "+0x00000010     1\n"
                               "+****  g.c\n"
                               "+0x00000014     2\n"
                               "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(work)), Crlf(expected));
}

// Without -i a start line is added before a sequence's last group when that
// group has no entries and is not the sequence's first.
TEST(FinishLineFile, WithoutInlineDeleteAStartLineIsAdded) {
  const std::string work = std::string(kWorkHeader) +
                           "#LNE_start_sequence#\n"
                           "-****  d\n"
                           "+****  a.c\n"
                           "+0x00000100     1\n"
                           "-****  d\n"
                           "+****  b.h\n"
                           "+0x00000104     7\n"
                           "-****  d\n"
                           "+****  a.c\n"
                           "$LNE_end_sequence=\n";
  const std::string expected = LineHeader() +
                               "#LNE_start_sequence#\n"
                               "-****  d\n"
                               "+****  a.c\n"
                               "+0x00000100     1\n"
                               "-****  d\n"
                               "+****  b.h\n"
                               "+0x00000104     7\n"
                               "#LNE_start_sequence#\n"
                               "-****  d\n"
                               "+****  a.c\n"
                               "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(work)), Crlf(expected));
}

TEST(FinishLineFile, InlineDeleteMarksRepeatsOfTheFirstFile) {
  const std::string sequence_a =
      "#LNE_start_sequence#\n"
      "-****  d\n"
      "+****  a.c\n"
      "+0x00000100     1\n"
      "-****  d\n"
      "+****  a.c\n"
      "+0x00000104     2\n"
      "$LNE_end_sequence=\n";
  const std::string sequence_b =
      "#LNE_start_sequence#\n"
      "-****  d\n"
      "+****  a.c\n"
      "+0x00000200     3\n"
      "-****  D\n"
      "+****  A.C\n"  // letter case does not count
      "+0x00000204     4\n"
      "$LNE_end_sequence=\n";
  const std::string expected =
      "/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n/usage: quenmar prog.abs\n"
      "/Dwarf-Version[2]\n"
      "#LNE_start_sequence#\n"
      "-****  d\n"
      "+****  a.c\n"
      "+0x00000100     1\n"
      "=****  d\n"
      "=****  a.c\n"
      "+0x00000104     2\n"
      "#LNE_start_sequence#\n"
      "-****  d\n"
      "+****  a.c\n"
      "+0x00000200     3\n"
      "=****  D\n"
      "=****  A.C\n"
      "+0x00000204     4\n"
      "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(kWorkHeader + sequence_a + sequence_b), {.inline_delete = true}),
            Crlf(expected));
}

// A sequence whose last group has no entries ends in a single group, not an
// end group, so the marking runs on to the next sequence's end group.
TEST(FinishLineFile, InlineDeleteMarkingRunsIntoTheNextSequence) {
  const std::string work = std::string(kWorkHeader) +
                           "#LNE_start_sequence#\n"
                           "-****  d\n"
                           "+****  a.c\n"
                           "+0x00000100     1\n"
                           "-****  d\n"
                           "+****  b.h\n"
                           "$LNE_end_sequence=\n"
                           "#LNE_start_sequence#\n"
                           "-****  d\n"
                           "+****  a.c\n"
                           "+0x00000200     2\n"
                           "-****  d\n"
                           "+****  c.c\n"
                           "+0x0000ABCD    12\n"
                           "$LNE_end_sequence=\n";
  const std::string expected =
      "/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n/usage: quenmar prog.abs\n"
      "/Dwarf-Version[2]\n"
      "#LNE_start_sequence#\n"
      "-****  d\n"
      "+****  a.c\n"
      "+0x00000100     1\n"
      ">****  d\n"
      ">****  b.h\n"
      "=****  d\n"
      "=****  a.c\n"
      "+0x00000200     2\n"
      ">****  d\n"
      ">****  c.c\n"
      ">0x0000ABCD    12\n"
      "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(work), {.inline_delete = true}), Crlf(expected));
}

TEST(FinishLineFile, HeaderFollowsTheSwitches) {
  const std::string work = Crlf(kWorkHeader);
  EXPECT_EQ(FinishText(work, {.view_merge = true}),
            Crlf(std::string(kWorkHeader) + "/ViewMerg=ON\n/Dwarf-Version[2]\n"));
  EXPECT_EQ(FinishText(work, {.inline_delete = true, .dwarf_version = 0}),
            Crlf("/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n"
                 "/usage: quenmar prog.abs\n/Dwarf-Version[0]\n"));
}

TEST(FinishLineFile, LinesThatAreNotCarriedOver) {
  const std::string work = std::string(kWorkHeader) +
                           "0x00000010     1\n"           // entry before any file line
                           "+0x00000010     1\n"          // likewise
                           "$LNE_end_sequence=\n"         // end with nothing to end
                           "#LNE_start_sequence#\n"
                           "****  plain.c\n"              // file line without directory
                           "=****  same.c\n"
                           ">****  other.c\n"
                           "+****  f.c\n"
                           "0x00000020     2\n"           // plain entry
                           ">0x00000024     3\n"          // other-file entry
                           "+1x00000028     4\n"          // "+" not followed by "0"
                           "+0x0000002C     5\n"
                           "/****  DirNameOverIndex(9) Regs(2)\n"
                           "$LNE_end_sequence=\n";
  const std::string expected = LineHeader() +
                               "#LNE_start_sequence#\n"
                               "+****  f.c\n"
                               "+0x0000002C     5\n"
                               "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(work)), Crlf(expected));
}

TEST(FinishLineFile, WorkFileOfAnotherKindGivesAnEmptyLineFile) {
  EXPECT_EQ(FinishText(""), "");
  EXPECT_EQ(FinishText(Crlf("/Ver7.00E\n#LNE_start_sequence#\n+****  f.c\n")), "");
  EXPECT_EQ(FinishText("/Pelgrin(ELForIEEE695)-Symbol-Converter"), "");  // no line feed

  TempDir dir;
  ConvertOptions options;
  FinishLineFile(options, dir.File("prog.LIN"), dir.File("missing.LXX"), 2);
  EXPECT_TRUE(dir.Exists("prog.LIN"));
  EXPECT_EQ(dir.Read("prog.LIN"), "");
  dir.Write("prog.LXX", Crlf(kWorkHeader));
  FinishLineFile(options, dir.File("no/such/dir/prog.LIN"), dir.File("prog.LXX"), 2);
  EXPECT_FALSE(dir.Exists("no/such/dir/prog.LIN"));
}

// A line longer than 255 characters arrives in pieces: the first piece is the
// file line (without its line feed), the rest is not a line of any kind.
TEST(FinishLineFile, LongLinesArriveInPieces) {
  const std::string long_file_line = "+****  " + std::string(293, 'x');  // 300 characters
  const std::string work = std::string(kWorkHeader) + long_file_line + "\n" +
                           "+0x00000010     5\n"
                           "$LNE_end_sequence=\n";
  const std::string expected = LineHeader() + long_file_line.substr(0, 255) +
                               "+0x00000010     5\n"
                               "$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(Crlf(work)), Crlf(expected));
}

// The pools hold 200,000 entries; an entry-less group closed by an end line
// takes one slot of its own; entries beyond the pools are dropped.
TEST(FinishLineFile, EntryPoolsAreNeverWrittenPast) {
  std::string work = kWorkHeader;
  work += "#LNE_start_sequence#\n+****  big.c\n";
  std::string expected_entries;
  char entry[32];
  for (unsigned i = 0; i < LineEntryPools::kSlots - 1; ++i) {
    std::snprintf(entry, sizeof entry, "+0x%08X %5u\n", i * 2, i % 70000);
    work += entry;
    expected_entries += entry;
  }
  work += "$LNE_end_sequence=\n";
  work += "#LNE_start_sequence#\n+****  empty.h\n$LNE_end_sequence=\n";  // the last slot
  work += "#LNE_start_sequence#\n+****  late.c\n+0x00000001     1\n+0x00000002     2\n"
          "$LNE_end_sequence=\n";
  const std::string expected = LineHeader() + "#LNE_start_sequence#\n+****  big.c\n" +
                               expected_entries + "$LNE_end_sequence=\n" +
                               "#LNE_start_sequence#\n+****  empty.h\n$LNE_end_sequence=\n" +
                               "#LNE_start_sequence#\n+****  late.c\n$LNE_end_sequence=\n";
  EXPECT_EQ(FinishText(work), Crlf(expected));
}

// One builder finishing work file after work file (as the fuzz target
// does) writes what a new builder writes for each: nothing of the groups,
// entries, used slots or first line of the files before it stays.
TEST(FinishLineFile, ReusedBuilderFinishesAsANewOne) {
  std::string full_pools = kWorkHeader;
  full_pools += "#LNE_start_sequence#\n+****  big.c\n";
  char entry[32];
  for (unsigned i = 0; i < LineEntryPools::kSlots; ++i) {
    std::snprintf(entry, sizeof entry, "+0x%08X %5u\n", i * 4, i % 50000);
    full_pools += entry;
  }
  full_pools += "$LNE_end_sequence=\n";
  const std::string small = std::string(kWorkHeader) +
                            "#LNE_start_sequence#\n-**** /src\n+****  a.c\n"
                            "+0x00001000     3\n+****  a.h\n+0x00001004     9\n"
                            "$LNE_end_sequence=\n";
  struct Case {
    std::string work;
    Finish finish;
  };
  const std::vector<Case> cases = {
      {full_pools, {}},
      {Crlf(small), {.inline_delete = true}},
      {small + "+****  unfinished.c", {.dwarf_version = 3}},  // no line end
      {"not a line work file\n" + small, {}},
      {small, {}},
  };
  LineFileBuilder reused;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string fresh = FinishText(cases[i].work, cases[i].finish);
    EXPECT_EQ(FinishText(cases[i].work, cases[i].finish, &reused), fresh) << "case " << i;
  }
}

TEST(LineGroups, EntryFields) {
  struct Case {
    std::string text;  // behind the "+"
    std::uint32_t address;
    std::uint32_t line;
  };
  const Case cases[] = {
      {"0x0000ABCD    12", 0xABCD, 12},
      {"0X00ab 007", 0xAB, 7},
      {"00x0012\t\t5\n", 0x12, 5},
      {"0x123456789 1", 0xFFFFFFFF, 1},  // a ninth significant digit
      {"0x12345678 4294967295", 0x12345678, 4294967295u},
      {"0x1 4294967296", 1, 429496729},  // stops before the digit that overflows
      {"0x1 000000000000000000042", 1, 42},
      {"0x12zz 3", 0x12, 3},
      {"0x1", 1, 0},
      {"0x1 x9", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadEntryAddress(c.text), c.address) << c.text;
    EXPECT_EQ(ReadEntryLineNumber(c.text), c.line) << c.text;
  }
}

// The lines the splitter hands out for `bytes` fed in blocks of `block` bytes.
std::vector<std::string> SplitLines(const std::string& bytes, std::size_t block) {
  std::vector<std::string> lines;
  const auto keep = [&lines](std::string_view line) { lines.emplace_back(line); };
  TextModeLineSplitter splitter;
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    splitter.Feed(std::string_view(bytes).substr(at, block), keep);
  }
  splitter.Finish(keep);
  return lines;
}

// Block sizes that put a block's end at every position of a short text, at
// the line buffer's end, and nowhere at all.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 7, 255, 256, 1 << 16};

TEST(TextModeLines, PiecesAsTextModeDeliversThem) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string l255(255, 'a');
  const Case cases[] = {
      {"a\r\nb\nc", {"a\n", "b\n", "c"}},
      {"a\rb\r\r\n", {"a\rb\r\n"}},  // a CR without LF stays
      {l255 + "\r\nz\r\n", {l255, "\n", "z\n"}},
      {l255 + "bb\n", {l255, "bb\n"}},
      {std::string(254, 'a') + "\r\n", {std::string(254, 'a') + "\n"}},
      {std::string("ab\0cd\nef\n", 9), {"ab", "ef\n"}},  // C text ends at a zero byte
      {std::string("long line\nab\0zz\nc", 17), {"long line\n", "ab", "c"}},
      {"", {}},
      {"\r", {"\r"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : kBlockSizes) {
      EXPECT_EQ(SplitLines(c.bytes, block), c.lines) << c.bytes << " in blocks of " << block;
    }
  }
}

// A work file is read in blocks of 64 KiB: a CR LF split between two blocks
// is still one "\n", a lone CR at a block's end stays, and a line running
// over the block end arrives whole.
TEST(TextModeLines, LinesAcrossTheReadBlocks) {
  struct Case {
    std::string tail;  // from offset 65520 on
    std::vector<std::string> last_lines;
  };
  const Case cases[] = {
      {std::string(15, 'y') + "\r\nz\r\n", {std::string(15, 'y') + "\n", "z\n"}},
      {std::string(15, 'y') + "\rq\n", {std::string(15, 'y') + "\rq\n"}},
      {std::string(15, 'y') + "\r", {std::string(15, 'y') + "\r"}},
      {std::string(40, 'w') + "\r\n", {std::string(40, 'w') + "\n"}},
      {std::string(300, 'w'), {std::string(255, 'w'), std::string(45, 'w')}},
  };
  const std::string head_line = "abcdefghi\n";
  std::string head;
  while (head.size() < 65520) head += head_line;
  ASSERT_EQ(head.size(), 65520u);
  for (const Case& c : cases) {
    std::vector<std::string> expected(65520 / head_line.size(), head_line);
    expected.insert(expected.end(), c.last_lines.begin(), c.last_lines.end());
    EXPECT_EQ(SplitLines(head + c.tail, 1 << 16), expected) << c.tail;
    EXPECT_EQ(SplitLines(head + c.tail, 65521), expected) << c.tail;
  }
}

// Entry rows handed over by their numbers build the line file their text
// builds; a row that would land inside an unfinished line is refused, and
// its text then goes the usual way.
TEST(LineFileBuilder, RowsByNumberReadAsTheirText) {
  struct Row {
    std::uint32_t address;
    std::uint32_t line;
  };
  const std::vector<Row> rows = {{0x1000, 1}, {0xFFFFFFFF, 4294967295u}, {0, 0}, {0x2A, 123456}};
  const std::string head = Crlf(std::string(kWorkHeader) + "#LNE_start_sequence#\n+****  a.c\n");
  const std::string tail = Crlf("$LNE_end_sequence=\n");
  const auto line_file = [](LineFileBuilder& builder) {
    OutputFile out;
    out.CreateInMemory();
    ConvertOptions options;
    options.echo_line = kEcho;
    builder.WriteLineFile(out, options, 2);
    return out.contents();
  };
  LineFileBuilder by_text;
  std::string text = head;
  char entry[32];
  for (const Row& row : rows) {
    std::snprintf(entry, sizeof entry, "+0x%08X %5u\r\n", row.address, row.line);
    text += entry;
  }
  by_text.Take(text + tail);
  by_text.Finish();
  LineFileBuilder by_number;
  by_number.Take(head.substr(0, head.size() - 1));  // the last line end still to come
  EXPECT_FALSE(by_number.TakeEntryRow(1, 1));
  by_number.Take(head.substr(head.size() - 1));
  for (const Row& row : rows) EXPECT_TRUE(by_number.TakeEntryRow(row.address, row.line));
  by_number.Take(tail);
  by_number.Finish();
  EXPECT_EQ(line_file(by_number), line_file(by_text));
  EXPECT_NE(line_file(by_text).find("+0xFFFFFFFF 4294967295"), std::string::npos);
}

}  // namespace
}  // namespace quenmar
