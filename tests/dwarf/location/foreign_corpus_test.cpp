// The .debug_loc lists that GCC wrote for RX (DWARF 4) and H8 (DWARF 2,
// frame-base lists) read as standard lists: two-byte expression lengths on
// both targets, every operation known, every list ending at its end entry
// and the last one at the section end. Cross-checked once against
// readelf --debug-dump=loc: 12 lists with 21 entries in the RX file, 4 lists
// with 12 entries in the H8 file. The lists are read here with base address
// 0, so the H8 offsets show without the unit's DW_AT_low_pc (0x450) that
// readelf adds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/location/foreign_lists.h"
#include "dwarf/location/loc_section.h"
#include "dwarf/passes.h"
#include "elf/section_table.h"
#include "elf/symbol_table.h"
#include "support/temp_dir.h"

namespace quenmar::dwarf {
namespace {

struct ListCount {
  int lists = 0;
  int entries = 0;
  bool ends_at_section_end = false;
  std::string trace;
};

ListCount ReadEveryList(const std::string& path) {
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
  GetDebugLocAll(dwarf, symbol_file);
  UnitReadContext unit;
  unit.dialect.foreign = true;
  unit.dialect.version = unit.header.version = elf.dwarf.first_unit_version;
  unit.address_size = elf.dwarf.address_size;
  unit.later = &inputs.later;

  ListCount count;
  const LocSectionView loc = RecordedLocSection(dwarf);
  std::size_t offset = 0;
  while (offset < loc.bytes.size()) {
    FlocTable table{};
    const std::size_t next = ReadStandardLocList(dwarf, unit, &trace, 0, table, loc.bytes, offset);
    if (next <= offset) break;
    offset = next;
    ++count.lists;
  }
  count.ends_at_section_end = offset == loc.bytes.size();
  count.trace = trace.contents();
  for (std::size_t at = 0; (at = count.trace.find("/[0x", at)) != std::string::npos; ++at) {
    ++count.entries;
  }
  return count;
}

TEST(ForeignLocCorpus, GccListsReadAsStandardLists) {
  struct Case {
    const char* file;
    int lists, entries;
    const char* first_line;
  };
  const Case cases[] = {
      {"elf-gcc/gnurx_830_rx65n_camera_dwarf4.elf", 12, 21,
       "/[0x0000] beginning[0xFFF1BB76] ending[0xFFF1BB7A] DW_OP_bregn(0x7F)[0]   @(.0+R15)"},
      {"elf-gcc/gnuh8_v1102_h8s_c_asm.x", 4, 12,
       "/[0x0000] beginning[0x00000000] ending[0x00000004] DW_OP_bregn(0x77)[4]   @(.4+R7)"},
  };
  int read = 0;
  for (const Case& c : cases) {
    const std::string path = quenmar::testing::CorpusDir() + "/" + c.file;
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(c.file);
    ++read;
    const ListCount count = ReadEveryList(path);
    EXPECT_EQ(count.lists, c.lists);
    EXPECT_EQ(count.entries, c.entries);
    EXPECT_TRUE(count.ends_at_section_end);
    EXPECT_EQ(count.trace.substr(0, count.trace.find("\r\n")), c.first_line);
    EXPECT_EQ(count.trace.find("??????"), std::string::npos);
  }
  if (read == 0) GTEST_SKIP() << "no GCC file in the corpus";
}

}  // namespace
}  // namespace quenmar::dwarf
