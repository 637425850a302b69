/*
 * Checks what RunContext sends to the console and to an output file, and the header lines written
 * at the top of the line and symbol files. Each RunContext test builds its own Fixture, which
 * collects console text in a string and keeps the file in memory, so both can be compared byte for
 * byte. The console string keeps plain line feeds while the file stores CR LF.
 */
#include "common/run_context.h"

#include <gtest/gtest.h>

#include "common/output_headers.h"

namespace quenmar {
namespace {

// The order of the members matters: run is built from options and channel, and channel from the
// address of console. Tests change options after run is built and expect it to follow.
struct Fixture {
  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
  OutputFile file;
  Fixture() { file.CreateInMemory(); }
};

TEST(RunContext, PercentSignsAreNeverDirectives) {
  Fixture f;
  f.options.dump = kOn;
  f.run.PutMessage("100%s done %d\n");
  f.run.TraceText(&f.file, "/path%n%s\n");
  f.run.TraceFormat(&f.file, "/name[%s]\n", "a%sb");
  EXPECT_EQ(f.console, "100%s done %d\n/path%n%s\n/name[a%sb]\n");
  EXPECT_EQ(f.file.contents(), "/path%n%s\r\n/name[a%sb]\r\n");
}

// Without dump the trace calls reach neither console nor file, while WriteFormat still reaches the
// file and posts nothing.
TEST(RunContext, TraceOnlyWithDumpButWriteAlways) {
  Fixture f;
  f.run.TraceFormat(&f.file, "/trace %d\n", 1);
  f.run.TraceText(&f.file, "/trace\n");
  f.run.WriteFormat(&f.file, ": index[%d]\n", 3);
  EXPECT_EQ(f.console, "");
  EXPECT_EQ(f.file.contents(), ": index[3]\r\n");
  f.run.SwitchTraceOn();
  f.run.TraceFormat(nullptr, "/trace %d\n", 2);  // no file: posted only
  EXPECT_EQ(f.console, "/trace 2\n");
}

// The line feed counts towards the limit and is the first thing lost: 2000 letters and a line feed
// leave 1023 letters with no line end.
TEST(RunContext, FormattedTextsAreCutAt1023Characters) {
  Fixture f;
  const std::string long_name(2000, 'n');
  f.run.WriteFormat(&f.file, "%s\n", long_name.c_str());
  EXPECT_EQ(f.file.contents(), std::string(1023, 'n'));
}

// The limit of 255 includes the added slash, so 254 of the 400 letters remain.
TEST(RunContext, RecordLineEchoAddsSlashAndCutsAt255) {
  Fixture f;
  f.run.WriteRecordLine(&f.file, "plain\n", false);
  f.run.WriteRecordLine(&f.file, "echo\n", true);
  EXPECT_EQ(f.file.contents(), "plain\r\n/echo\r\n");
  EXPECT_EQ(f.console, "/echo\n");
  f.console.clear();
  f.run.WriteRecordLine(nullptr, std::string(400, 'e'), true);
  EXPECT_EQ(f.console, "/" + std::string(254, 'e'));
}

// The directory flag starts on and is read again at each call.
TEST(RunContext, CountersAndDirectoryFlag) {
  Fixture f;
  f.run.CountSymbol();
  f.run.CountLine();
  f.run.CountLine();
  EXPECT_EQ(f.run.counters().symbols, 1u);
  EXPECT_EQ(f.run.counters().lines, 2u);
  EXPECT_TRUE(f.run.DirectoryInfoWanted());
  f.options.directory_info = kOff;
  EXPECT_FALSE(f.run.DirectoryInfoWanted());
}

TEST(OutputHeaders, LineAndSymbolFileHeaders) {
  ConvertOptions options;
  options.echo_line = "/usage: quenmar 50%s.abs";
  OutputFile lin, sym;
  lin.CreateInMemory();
  sym.CreateInMemory();
  WriteLineFileHeader(lin, options);
  WriteSymbolFileHeader(sym, options);
  WriteDwarfVersionLine(sym, 3);
  EXPECT_EQ(lin.contents(),
            "/Pelgrin(ELForIEEE695)-Symbol-Converter\r\n/Ver7.00E\r\n"
            "/usage: quenmar 50%s.abs\r\n/InlineDel=OFF\r\n");
  EXPECT_EQ(sym.contents(),
            "/Pelgrin(ELForIEEE695)-Symbol-Converter\r\n/Ver7.00E\r\n"
            "/usage: quenmar 50%s.abs\r\n/MemberAdd\r\n/Dwarf-Version[3]\r\n");
  // With both flags on, the /InlineDel=OFF line disappears and /ViewMerg=ON is written.
  options.inline_delete = kOn;
  options.view_merge = kOn;  // only reachable with -i off, but each line has its own flag
  OutputFile both;
  both.CreateInMemory();
  WriteLineFileHeader(both, options);
  EXPECT_EQ(both.contents(),
            "/Pelgrin(ELForIEEE695)-Symbol-Converter\r\n/Ver7.00E\r\n"
            "/usage: quenmar 50%s.abs\r\n/ViewMerg=ON\r\n");
}

}  // namespace
}  // namespace quenmar
