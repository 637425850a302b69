#pragma once
// A DwarfRun over a hand-made image for the location tests: .debug_loc data
// placed between filler bytes, so a read beyond the section would show.
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/format/unit_read_context.h"
#include "elf/elf_file.h"
#include "elf/symbol_table.h"

namespace quenmar::dwarf::testing {

struct LocationFixture {
  static constexpr std::uint8_t kFiller = 0xEE;
  static constexpr std::size_t kLocOffset = 0x40;

  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
  std::vector<std::uint8_t> image;
  ByteReader reader;
  elf::ElfFile elf;
  elf::ElfSymbolTable symbols;
  DwarfInputs inputs{reader, elf, symbols};
  DwarfRun dwarf{run, inputs, MemberStore(nullptr, 0)};
  /// A vendor unit of the fixture's version.
  UnitReadContext unit;
  OutputFile trace;

  explicit LocationFixture(std::uint32_t machine, bool big_endian = true,
                           std::uint32_t dwarf_version = 2, std::uint32_t address_size = 4) {
    elf.header.e_machine = machine;
    elf.dwarf.first_unit_version = dwarf_version;
    elf.dwarf.address_size = address_size;
    unit.header.version = dwarf_version;
    unit.address_size = address_size;
    unit.later = &inputs.later;
    reader = ByteReader({}, big_endian ? kBigEndianFlag : kLittleEndianFlag);
    trace.CreateInMemory();
  }

  /// Section 1 is .debug_loc at kLocOffset of the image, followed by
  /// `trailing` filler bytes; its size is `declared_size` when given.
  void SetLocSection(const std::vector<std::uint8_t>& bytes, std::size_t trailing = 16,
                     std::size_t declared_size = SIZE_MAX) {
    image.assign(kLocOffset, kFiller);
    image.insert(image.end(), bytes.begin(), bytes.end());
    image.insert(image.end(), trailing, kFiller);
    reader = ByteReader(image, reader.byte_order_flag());
    elf::SectionHeader loc;
    loc.sh_offset = kLocOffset;
    loc.sh_size = static_cast<std::uint32_t>(declared_size == SIZE_MAX ? bytes.size() : declared_size);
    elf.sections = {elf::SectionHeader{}, loc};
    elf.dwarf.debug_loc = 1;
  }

  /// What GetDebugLocAll records for the section of SetLocSection.
  void RecordLocSection() {
    dwarf.inputs.loc_section_start = kLocOffset;
    dwarf.inputs.has_loc_section = true;
  }

  void TraceOn() { options.dump = kOn; }
};

}  // namespace quenmar::dwarf::testing
