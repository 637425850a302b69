/*
 * Runs argument lists through ParseCommandLine and checks the options they set, the echo line and
 * its length limit, and the file names derived from them. Parse puts the program name in front,
 * since the echo line starts with it. The name tests pass the parsed options on to
 * DeriveOutputFileSet.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/output_names.h"

namespace quenmar {
namespace {

// Returns the options even when parsing stopped early; only a caller that passes complete can
// tell.
ConvertOptions Parse(std::vector<std::string> args, bool* complete = nullptr) {
  args.insert(args.begin(), "quenmar");
  ConvertOptions options;
  const bool ok = ParseCommandLine(args, options);
  if (complete) *complete = ok;
  return options;
}

// Reading stops at the first character that is no hex digit and keeps the value so far, so 12G4
// gives 0x12. More than eight significant digits give the largest value instead of wrapping.
TEST(ReadTracePosition, HexadecimalWithOptionalPrefix) {
  struct Case {
    const char* digits;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"1A2B", 0x1A2B}, {"0x1a2b", 0x1A2B}, {"0X001a2b", 0x1A2B}, {"", 0},
      {"x", 0}, {"00", 0}, {"12G4", 0x12}, {"FFFFFFFF", 0xFFFFFFFF},
      {"123456789", 0xFFFFFFFF},  // a ninth significant digit
      {"000012345678", 0x12345678},  // leading zeros are not significant
      {"0x0x12", 0},  // only one prefix
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTracePosition(c.digits), c.value) << c.digits;
}

// -ADEF sets front_end and must not be taken for -a, so abs_image stays off. -R is the one switch
// here that turns its option off.
TEST(ParseCommandLine, SwitchesInAnyLetterCase) {
  const ConvertOptions o = Parse({"-D", "-ADEF", "-R", "-G", "-f", "-L", "-x", "-Z", "-e", "-S",
                                  "in.abs"});
  EXPECT_EQ(o.dump, kOn);
  EXPECT_EQ(o.front_end, kOn);
  EXPECT_EQ(o.abs_image, kOff);
  EXPECT_EQ(o.directory_info, kOff);
  EXPECT_EQ(o.globalize_statics, kOn);
  EXPECT_EQ(o.include_files, kOn);
  EXPECT_EQ(o.no_locals, kOn);
  EXPECT_EQ(o.no_local_structs, kOn);
  EXPECT_EQ(o.no_members, kOn);
  EXPECT_EQ(o.entry_lines, kOn);
  EXPECT_EQ(o.input_path, "in.abs");
  EXPECT_EQ(o.echo_line, "/usage: quenmar -D -ADEF -R -G -f -L -x -Z -e -S in.abs");
  EXPECT_EQ(Parse({"-Adef"}).front_end, kOn);
  EXPECT_EQ(Parse({"-a"}).abs_image, kOn);
}

// The digits belong to the same argument as the switch. A bare -? also sets the trigger, so
// position 0 does not mean that the switch was absent.
TEST(ParseCommandLine, TraceSwitchIsCaseExactPrefix) {
  const ConvertOptions o = Parse({"-?0x1a2b"});
  EXPECT_EQ(o.trace_trigger, kOn);
  EXPECT_EQ(o.trace_position, 0x1A2Bu);
  EXPECT_EQ(Parse({"-?"}).trace_position, 0u);
  EXPECT_EQ(Parse({"-?"}).trace_trigger, kOn);
}

// A later path replaces an earlier one. The argument taken by -o does not count as the input path,
// and an -o with nothing after it leaves the base empty.
TEST(ParseCommandLine, PathsAndOutputBase) {
  ConvertOptions o = Parse({"first", "second"});
  EXPECT_EQ(o.input_path, "second");
  o = Parse({"-o", "out\\res.txt", "prog.abs"});
  EXPECT_EQ(o.output_base, "out\\res.txt");
  EXPECT_EQ(o.input_path, "prog.abs");
  o = Parse({"prog.abs", "-o"});
  EXPECT_EQ(o.output_base, "");
  o = Parse({"-O", "-d", "base"});  // the next argument that is not a switch
  EXPECT_EQ(o.output_base, "base");
  EXPECT_EQ(o.input_path, "");
}

// The rule is applied once the whole list is read, so the order of the two switches makes no
// difference.
TEST(ParseCommandLine, InlineDeleteCancelsViewMerge) {
  EXPECT_EQ(Parse({"-i", "-m"}).view_merge, kOff);
  EXPECT_EQ(Parse({"-m", "-i"}).view_merge, kOff);
  EXPECT_EQ(Parse({"-m"}).view_merge, kOn);
}

TEST(ParseCommandLine, EchoLineLimitStopsParsing) {
  bool complete = true;
  // "/usage: quenmar -m" takes 18 characters, and a blank with 240 more makes 259, past the 255
  // that are kept.
  const std::string long_path(240, 'p');
  ConvertOptions o = Parse({"-m", long_path, "-i", "next"}, &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(o.input_path, "");      // the argument that reached the limit is not read
  EXPECT_EQ(o.view_merge, kOn);     // -i never came, and the -i/-m rule is skipped
  EXPECT_EQ(o.echo_line.size(), 255u);

  // Here the echo line is 15 + 1 + 230 = 246 characters long, which still fits.
  o = Parse({std::string(230, 'q')}, &complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(o.input_path.size(), 230u);
}

TEST(OutputNames, DerivedFromOneBase) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    const char* lin;
    const char* mot;
  };
  // A dot counts as the start of an extension only after the last separator, so dir.old\\prog has
  // none. An input without one gets .DBG, or .abs with -a, and only -a yields an S-record name.
  // The outputs drop the extension of the -o base, or of the input when that base is empty.
  const Case cases[] = {
      {{"prog"}, "prog.DBG", "prog.LIN", ""},
      {{"-a", "prog"}, "prog.abs", "prog.LIN", "prog.mot"},
      {{"prog.abs"}, "prog.abs", "prog.LIN", ""},
      {{"prog.abs", "-o", "out\\res.txt"}, "prog.abs", "out\\res.LIN", ""},
      {{"prog.abs", "-o"}, "prog.abs", "prog.LIN", ""},
      {{"dir.old\\prog"}, "dir.old\\prog.DBG", "dir.old\\prog.LIN", ""},
      {{"build.d/prog"}, "build.d/prog.DBG", "build.d/prog.LIN", ""},
      {{".hidden"}, ".hidden", ".LIN", ""},  // a leading dot counts
      {{"prog."}, "prog.", "prog.LIN", ""},  // an empty extension
      {{"a.b.c"}, "a.b.c", "a.b.LIN", ""},
  };
  for (const Case& c : cases) {
    // Not const: DeriveOutputFileSet also writes the completed input path back into the options,
    // so it must run before input_path is compared.
    ConvertOptions o = Parse(c.args);
    const OutputFileSet names = DeriveOutputFileSet(o);
    EXPECT_EQ(o.input_path, c.input);
    EXPECT_EQ(names.line, c.lin);
    EXPECT_EQ(names.srecord, c.mot);
  }
  ConvertOptions o = Parse({"prog"});
  const OutputFileSet names = DeriveOutputFileSet(o);
  EXPECT_EQ(names.line_work, "prog.LXX");
  EXPECT_EQ(names.symbol, "prog.SYM");
  EXPECT_EQ(names.member, "prog.MEB");
}

}  // namespace
}  // namespace quenmar
