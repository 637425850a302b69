// The location rules over arbitrary bytes. The first byte chooses the
// processor (bits 0-1), the DWARF version (bit 2: 3, else 2), the address
// size (bit 3: 2, else 4) and the byte order (bit 4: little-endian); the rest
// is a .debug_loc section between filler bytes. It is walked by
// GetDebugLocAll with -d on, read as a list at each of its first offsets,
// and its first bytes are classified as a location block.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/location/location.h"
#include "dwarf/passes.h"
#include "elf/symbol_table.h"

namespace {

using namespace quenmar;

constexpr std::size_t kLocStart = 16;
constexpr std::uint32_t kMachines[] = {173, 42, 46, 48};

void ClassifyBlock(const dwarf::DwarfRun& dwarf, const std::vector<std::uint8_t>& section) {
  std::array<std::uint8_t, 256> area{};
  std::copy_n(section.begin(), std::min(section.size(), area.size()), area.begin());
  const ByteReader block(area, dwarf.reader.byte_order_flag());
  const dwarf::FrameBaseState frame_base = dwarf::FrameBaseFromBlock(dwarf, block);
  dwarf::ClassifyLocationBlock(dwarf, block, frame_base);
  std::uint32_t address = 0;
  dwarf::LabelBlockAddress(dwarf, block, address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const std::vector<std::uint8_t> section(data + 1, data + size);
  std::vector<std::uint8_t> image(kLocStart, 0xEE);
  image.insert(image.end(), section.begin(), section.end());
  image.insert(image.end(), 16, 0xEE);

  ConvertOptions options;
  options.dump = kOn;
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);
  const ByteReader reader(image, (mode & 0x10) ? kLittleEndianFlag : kBigEndianFlag);
  elf::ElfFile elf;
  elf.header.e_machine = kMachines[mode & 3];
  elf.dwarf.address_size = (mode & 8) ? 2 : 4;
  elf::SectionHeader loc;
  loc.sh_offset = kLocStart;
  loc.sh_size = static_cast<std::uint32_t>(section.size());
  elf.sections = {elf::SectionHeader{}, loc};
  elf.dwarf.debug_loc = 1;
  elf::ElfSymbolTable symbols;
  dwarf::DwarfRun dwarf{run, reader, elf, symbols, dwarf::MemberStore(nullptr, 0)};
  dwarf.unit_version = (mode & 4) ? 3 : 2;

  OutputFile trace;
  trace.CreateInMemory();
  dwarf::GetDebugLocAll(dwarf, trace);
  for (std::uint32_t offset = 0; offset < std::min<std::size_t>(section.size(), 64); ++offset) {
    dwarf::SymbolRecord record;
    record.ident = quenmar::kIdentLocalRegister;
    dwarf::ApplyLocationList(dwarf, &trace, offset, 0x1000, record);
    dwarf::PairRegisterPieces(record);
  }
  ClassifyBlock(dwarf, section);
  return 0;
}
