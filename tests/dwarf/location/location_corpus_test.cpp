// The .debug_loc sections of real compiler output: the lists of the
// Renesas toolchains (one-byte expression lengths in SH and H8 DWARF 2,
// two-byte lengths for RX) decode without an unknown operation, and every
// ELF file of the corpus is walked to its end without fault. Cross-checked
// once: the RX lists of rxc100_rx62t_breath_led.abs give the same 33 lists
// and 130 entries as llvm-dwarfdump --debug-loc, which cannot read the
// one-byte lengths of the SH and H8 files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/passes.h"
#include "elf/section_table.h"
#include "elf/symbol_table.h"
#include "support/temp_dir.h"

namespace quenmar::dwarf {
namespace {

struct LocTrace {
  bool has_loc_section = false;
  std::string text;
};

LocTrace TraceLocationLists(const std::string& path) {
  const std::string bytes = quenmar::testing::ReadFileBytes(path);
  const std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
  ConvertOptions options;
  options.dump = kOn;
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);
  ByteReader reader(image);
  elf::ElfFile elf;
  elf::ElfSymbolTable symbols;
  OutputFile symbol_file, trace;
  symbol_file.CreateInMemory();
  trace.CreateInMemory();
  elf::GetSection(run, reader, elf, symbol_file);
  DwarfInputs inputs(reader, elf, symbols);
  DwarfRun dwarf{run, inputs, MemberStore(nullptr, 0)};
  GetDebugLocAll(dwarf, trace);
  return {dwarf.inputs.has_loc_section, trace.contents()};
}

std::vector<std::string> CorpusFiles(const std::string& folder) {
  std::vector<std::string> files;
  const std::string dir = quenmar::testing::CorpusDir() + "/" + folder;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files.push_back(entry.path().string());
  }
  return files;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(LocationCorpus, RenesasListsDecodeWithoutUnknownOperations) {
  if (quenmar::testing::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  std::size_t files_with_lists = 0;
  for (const char* folder : {"elf-sh", "elf-rx", "elf-h8"}) {
    for (const std::string& path : CorpusFiles(folder)) {
      SCOPED_TRACE(path);
      const LocTrace trace = TraceLocationLists(path);
      if (!trace.has_loc_section) continue;
      ++files_with_lists;
      EXPECT_GT(Count(trace.text, "/.debug_loc Section["), 0u);
      EXPECT_EQ(Count(trace.text, "DW_OP_\?\?\?\?\?\?"), 0u);
    }
  }
  if (files_with_lists == 0) GTEST_SKIP() << "no corpus file holds .debug_loc";
}

TEST(LocationCorpus, RxListsMatchAnIndependentDecoder) {
  const std::string path =
      quenmar::testing::CorpusDir() + "/elf-rx/rxc100_rx62t_breath_led.abs";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
  const LocTrace trace = TraceLocationLists(path);
  EXPECT_EQ(Count(trace.text, "/.debug_loc Section["), 33u);
  EXPECT_EQ(Count(trace.text, "] beginning[0x"), 130u);
  EXPECT_TRUE(trace.text.starts_with(
      "/.debug_loc Section[0]\r\n"
      "/[0x0000] beginning[0x00000000] ending[0x00000002] DW_OP_bregn(0x70)[0]   @(.0+R0)\r\n"
      "/[0x000C] beginning[0x00000002] ending[0x00000004] DW_OP_bregn(0x70)[20]   @(.20+R0)\r\n"));
}

TEST(LocationCorpus, EveryElfFileIsWalkedToItsEnd) {
  if (quenmar::testing::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  for (const char* folder : {"elf-gcc", "elf-sh", "elf-rx", "elf-h8"}) {
    for (const std::string& path : CorpusFiles(folder)) {
      SCOPED_TRACE(path);
      const LocTrace trace = TraceLocationLists(path);
      if (!trace.has_loc_section) {
        EXPECT_EQ(trace.text, "");
      } else if (!trace.text.empty()) {
        EXPECT_TRUE(trace.text.ends_with("\r\n"));
      }
    }
  }
}

}  // namespace
}  // namespace quenmar::dwarf
