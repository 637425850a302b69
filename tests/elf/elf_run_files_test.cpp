// The files of an ELF run: what the container passes put into the symbol,
// line work, line, member and S-record files, in-process and as a program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/elf_run.h"
#include "elf/elf_pass_harness.h"
#include "support/elf_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar::elf {
namespace {

using testing::ByteWriter;
using testing::Crlf;
using testing::ElfBuilder;
using testing::TempDir;

constexpr char kTitleLines[] = "/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n";

// A small SH program: code at 0x1000, a DWARF 2 unit without entries, one
// symbol, no line program.
std::vector<std::uint8_t> SmallProgram() {
  ElfBuilder builder(true, 42);
  builder.SetEntry(0x1000);
  builder.AddProgramHeader({1, 0x34, 0x1000, 0x1000, 3, 3, 5, 4});
  builder.AddSection("P", {0x01, 0x02, 0x03}, testing::kShtProgbits,
                     testing::kShfAlloc | testing::kShfExecInstr, 0x1000);
  ByteWriter info(true);
  info.U32(7).U16(2).U32(0).U8(4).U8(0);
  builder.AddSection(".debug_info", info.bytes());
  builder.AddSymbol({"_main", 0x1000, 3, 0x12, 1});
  return builder.Build();
}

constexpr char kSmallProgramSRecords[] =
    "S00E000070726F67202020206D6F7469\n"
    "S1061000010203E3\n"
    "S9031000EC\n";

// The -d dump GetSection writes for `image`.
std::string GetSectionDump(const std::vector<std::uint8_t>& image) {
  ElfPassHarness h(image, true);
  h.RunGetSection();
  return h.symbol_file.contents();
}

TEST(ElfRunFiles, SequenceWritesEveryFile) {
  TempDir dir;
  ConvertOptions options;
  options.dump = kOn;
  options.abs_image = kOn;
  options.echo_line = "/usage: quenmar -d -a prog.abs";
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);
  const std::vector<std::uint8_t> image = SmallProgram();
  ByteReader reader(image);
  const OutputFileSet names{dir.File("prog.LXX"), dir.File("prog.LIN"), dir.File("prog.SYM"),
                            dir.File("prog.MEB"), dir.File("prog.mot")};

  RunElfSequence(run, reader, names);

  const std::string echo = options.echo_line + "\n";
  const std::string symbol_header = Crlf(kTitleLines + echo + "/MemberAdd\n");
  const std::string symbol = dir.Read("prog.SYM");
  EXPECT_TRUE(symbol.starts_with(symbol_header + GetSectionDump(image))) << symbol;
  EXPECT_NE(symbol.find("/Dwarf-Version[2]\r\n"), std::string::npos);
  EXPECT_NE(symbol.find("# 0x00001000 CODE 0x0003 main\r\n"), std::string::npos);
  EXPECT_TRUE(dir.Read("prog.LXX").starts_with(Crlf(kTitleLines + echo + "/InlineDel=OFF\n")));
  EXPECT_EQ(dir.Read("prog.LIN"),
            Crlf(kTitleLines + echo + "/InlineDel=OFF\n/Dwarf-Version[2]\n"));
  EXPECT_TRUE(dir.Read("prog.MEB").starts_with(symbol_header));
  EXPECT_EQ(dir.Read("prog.mot"), Crlf(kSmallProgramSRecords));
}

TEST(ElfRunFiles, ConverterProgramWritesMemberAndSRecordFiles) {
  TempDir dir;
  const std::vector<std::uint8_t> image = SmallProgram();
  dir.Write("prog.abs", std::string(image.begin(), image.end()));
  const auto result = testing::RunQuenmar({"-d", "-a", "prog.abs"}, dir.path());
  // The dump reaches standard output as well as the symbol file.
  const std::string dump = GetSectionDump(image);
  std::string posted_dump = dump;
  std::erase(posted_dump, '\r');
  posted_dump.erase(posted_dump.find("/Dwarf-Version"));  // written, not posted
  EXPECT_NE(result.output.find("GetSection()\n" + posted_dump), std::string::npos)
      << result.output;
  EXPECT_EQ(dir.Read("prog.mot"), Crlf(kSmallProgramSRecords));
  const std::string echo = "/usage: " + std::string(QUENMAR_EXE) + " -d -a prog.abs\n";
  EXPECT_TRUE(dir.Read("prog.MEB").starts_with(Crlf(kTitleLines + echo + "/MemberAdd\n")));
  EXPECT_TRUE(dir.Read("prog.LXX").starts_with(Crlf(kTitleLines + echo + "/InlineDel=OFF\n")));
  // No symbol and no line entry: the symbol and line files are removed.
  EXPECT_EQ(result.status, -3);
  EXPECT_FALSE(dir.Exists("prog.SYM"));
  EXPECT_FALSE(dir.Exists("prog.LIN"));
}

TEST(ElfRunFiles, WithoutAbsSwitchNoSRecordFile) {
  TempDir dir;
  const std::vector<std::uint8_t> image = SmallProgram();
  dir.Write("prog.abs", std::string(image.begin(), image.end()));
  testing::RunQuenmar({"prog.abs"}, dir.path());
  EXPECT_FALSE(dir.Exists("prog.mot"));
  EXPECT_FALSE(dir.Exists("prog.LXX"));
  EXPECT_TRUE(dir.Exists("prog.MEB"));
}

}  // namespace
}  // namespace quenmar::elf
