// The location rules over arbitrary bytes. The first byte chooses the
// processor (bits 0-1), the DWARF version (bit 2: 3, else 2), the address
// size (bit 3: 2, else 4), the byte order (bit 4: little-endian) and the
// unit's dialect (bit 5: a GCC/LLVM unit, read by the standard's rules; with
// bit 6 also, a DWARF 5 unit whose lists are in .debug_loclists). The rest is
// that section between filler bytes. It is walked by GetDebugLocAll with -d
// on, read as a list at each of its first 64 offsets (with -d at offset 0),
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
#include "dwarf/format/later_sections.h"
#include "dwarf/location/location.h"
#include "dwarf/passes.h"
#include "elf/symbol_table.h"

namespace {

using namespace quenmar;

constexpr std::size_t kLocStart = 16;
constexpr std::uint32_t kMachines[] = {173, 42, 46, 48};

bool IsForeign(std::uint8_t mode) { return (mode & 0x20) != 0; }
bool IsDwarf5(std::uint8_t mode) { return IsForeign(mode) && (mode & 0x40) != 0; }

void ClassifyBlock(const dwarf::DwarfRun& dwarf, const dwarf::UnitReadContext& unit,
                   const std::vector<std::uint8_t>& section) {
  std::array<std::uint8_t, 256> area{};
  std::copy_n(section.begin(), std::min(section.size(), area.size()), area.begin());
  const ByteReader block(area, dwarf.inputs.reader.byte_order_flag());
  const dwarf::FrameBaseState frame_base = dwarf::FrameBaseFromBlock(dwarf, unit, block);
  dwarf::ClassifyLocationBlock(dwarf, unit, block, frame_base);
  std::uint32_t address = 0;
  dwarf::LabelBlockAddress(dwarf, unit, block, address);
}

// An image of filler, the section at kLocStart and filler: section 1 is
// .debug_loclists in a DWARF 5 unit, .debug_loc otherwise.
elf::ElfFile ElfWithLocations(std::uint8_t mode, std::size_t section_size) {
  elf::ElfFile elf;
  elf.header.e_machine = kMachines[mode & 3];
  elf.dwarf.address_size = (mode & 8) ? 2 : 4;
  elf.dwarf.first_unit_version = IsDwarf5(mode) ? 5 : (mode & 4) ? 3 : 2;
  elf::SectionHeader loc;
  loc.sh_offset = kLocStart;
  loc.sh_size = static_cast<std::uint32_t>(section_size);
  elf.sections = {elf::SectionHeader{}, loc};
  (IsDwarf5(mode) ? elf.dwarf.debug_loclists : elf.dwarf.debug_loc) = 1;
  return elf;
}

// The unit the lists belong to: version and dialect.
dwarf::UnitReadContext UnitOf(std::uint8_t mode, dwarf::DwarfInputs& inputs) {
  inputs.later = dwarf::LaterSectionsOf(inputs.reader, inputs.elf);
  dwarf::UnitReadContext unit;
  unit.header.version = inputs.elf.dwarf.first_unit_version;
  unit.dialect.foreign = IsForeign(mode);
  unit.dialect.version = unit.header.version;
  unit.address_size = inputs.elf.dwarf.address_size;
  unit.later = &inputs.later;
  return unit;
}

void ReadListAt(dwarf::DwarfRun& dwarf, const dwarf::UnitReadContext& unit, OutputFile* trace,
                std::uint32_t offset) {
  dwarf::SymbolRecord record;
  record.ident = quenmar::kIdentLocalRegister;
  dwarf::ApplyLocationList(dwarf, unit, trace, offset, 0x1000, record);
  dwarf::PairRegisterPieces(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const std::vector<std::uint8_t> section(data + 1, data + size);
  std::vector<std::uint8_t> image(kLocStart, 0xEE);
  image.insert(image.end(), section.begin(), section.end());
  image.insert(image.end(), 16, 0xEE);
  const ByteReader reader(image, (mode & 0x10) ? kLittleEndianFlag : kBigEndianFlag);
  const elf::ElfFile elf = ElfWithLocations(mode, section.size());
  elf::ElfSymbolTable symbols;
  std::string console;
  MessageChannel channel(&console);

  // With -d: the whole-section walk and the list at offset 0.
  ConvertOptions traced_options;
  traced_options.dump = kOn;
  RunContext traced_run(traced_options, channel);
  dwarf::DwarfInputs traced_inputs(reader, elf, symbols);
  const dwarf::UnitReadContext traced_unit = UnitOf(mode, traced_inputs);
  dwarf::DwarfRun traced{traced_run, traced_inputs, dwarf::MemberStore(nullptr, 0)};
  OutputFile trace;
  trace.CreateInMemory();
  dwarf::GetDebugLocAll(traced, trace);
  ReadListAt(traced, traced_unit, &trace, 0);

  // Without -d: a list at each further offset. Read from a misaligned offset
  // a list runs to the section end, and its -d trace is many times the
  // section; tracing every one of them would leave the target at a few
  // inputs a minute.
  const ConvertOptions quiet_options;
  RunContext quiet_run(quiet_options, channel);
  dwarf::DwarfInputs quiet_inputs(reader, elf, symbols);
  const dwarf::UnitReadContext quiet_unit = UnitOf(mode, quiet_inputs);
  dwarf::DwarfRun quiet{quiet_run, quiet_inputs, dwarf::MemberStore(nullptr, 0)};
  for (std::uint32_t offset = 1; offset < std::min<std::size_t>(section.size(), 64); ++offset) {
    ReadListAt(quiet, quiet_unit, nullptr, offset);
  }
  ClassifyBlock(traced, traced_unit, section);
  return 0;
}
