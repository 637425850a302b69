#include "common/line_work_format.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text_append.h"

namespace quenmar {
namespace {

// Each line the writers make is read back as what it was written for: the
// markers, the leads with a name and the rows of every input format.
TEST(LineWorkFormat, EveryWrittenLineClassifiesAsWhatItWasWrittenFor) {
  const std::string name = "main.c\n";
  const struct {
    std::string line;
    WorkLineKind kind;
  } cases[] = {
      {kSequenceStartLine, WorkLineKind::kSequenceStart},
      {kSequenceEndLine, WorkLineKind::kSequenceEnd},
      {kFileLineLead + name, WorkLineKind::kFile},
      {kDirectoryLineLead + std::string("C:\\src\n"), WorkLineKind::kDirectory},
      {kCommentLineLead + std::string("SrcNameOverIndex(3) Regs(2)\n"), WorkLineKind::kOther},
      {kPlainFileLineLead + name, WorkLineKind::kOther},  // SYSROF: read as it stands
      {std::string(LineEntryRow(0x1000, 12).view()), WorkLineKind::kEntryRow},
      {std::string(LineEntryRow(0xFFFFFFFF, 123456).view()), WorkLineKind::kEntryRow},
      {std::string(LineEntryRow("", 0x1000, 12).view()), WorkLineKind::kOther},  // SYSROF row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifyWorkLine(c.line), c.kind);
  }
}

// Only the first characters decide, as the finishing step has always read
// the work file: a line that merely begins like a marker counts as one, and
// the line-file marks of -i ("=", ">") are no work-file lines.
TEST(LineWorkFormat, TheFirstCharactersDecide) {
  const struct {
    const char* line;
    WorkLineKind kind;
  } cases[] = {
      {"-*", WorkLineKind::kDirectory},    {"-*x\n", WorkLineKind::kDirectory},
      {"+*", WorkLineKind::kFile},         {"+0", WorkLineKind::kEntryRow},
      {"+0zzz", WorkLineKind::kEntryRow},  {"#", WorkLineKind::kSequenceStart},
      {"#LNE\n", WorkLineKind::kSequenceStart}, {"$\n", WorkLineKind::kSequenceEnd},
      {"", WorkLineKind::kOther},          {"-", WorkLineKind::kOther},
      {"+", WorkLineKind::kOther},         {"+1\n", WorkLineKind::kOther},
      {"- ****\n", WorkLineKind::kOther},  {"=****  a.c\n", WorkLineKind::kOther},
      {">0x00001000    12\n", WorkLineKind::kOther}, {"/Dwarf-Version[2]\n", WorkLineKind::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifyWorkLine(c.line), c.kind);
  }
}

}  // namespace
}  // namespace quenmar
