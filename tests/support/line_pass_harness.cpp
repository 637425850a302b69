#include "support/line_pass_harness.h"

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/passes.h"
#include "elf/symbol_table.h"

namespace quenmar::testing {

namespace {
constexpr std::size_t kSectionOffset = 16;
}  // namespace

std::string LinePassHarness::Run(const std::vector<std::uint8_t>& debug_line) {
  std::vector<std::uint8_t> image(kSectionOffset, 0xEE);
  image.insert(image.end(), debug_line.begin(), debug_line.end());
  ByteReader reader(image, big_endian ? kBigEndianFlag : kLittleEndianFlag);

  elf::ElfFile elf;
  elf.header.e_machine = machine;
  elf.sections.resize(2);
  elf.sections[1].sh_offset = kSectionOffset;
  elf.sections[1].sh_size =
      section_size.value_or(static_cast<std::uint32_t>(debug_line.size()));
  elf.dwarf.debug_line = 1;
  elf.dwarf.dwarf_version = dwarf_version;
  elf.dwarf.address_size = address_size;

  console.clear();
  MessageChannel channel(&console);
  ConvertOptions run_options = options;
  RunContext run(run_options, channel);
  elf::ElfSymbolTable symbols;
  dwarf::DwarfRun dwarf{run, reader, elf, symbols, dwarf::MemberStore(nullptr, 0)};
  OutputFile file;
  file.CreateInMemory();
  dwarf::GetDebugLineAll(dwarf, file);
  counters = run.counters();
  return file.contents();
}

std::string FormatRow(std::uint32_t address, std::uint32_t line) {
  return FormatText("+0x%08X %5u\n", address, line);
}

}  // namespace quenmar::testing
