/*
 * Wraps raw line-section bytes in a made-up image and runs the line pass over it. Run fills the
 * pass's input from the harness fields and returns the text written to an in-memory file. Console
 * text, counters and the count of units read apart stay in the harness afterwards.
 */
#include "support/line_pass_harness.h"

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_file.h"
#include "dwarf/line/line_pass.h"

namespace quenmar::testing {

namespace {
// Not zero, so a section offset mistaken for an image offset reads the 0xEE filler.
constexpr std::size_t kSectionOffset = 16;

// The section offset of every unit along the unit_length chain.
std::vector<std::uint32_t> UnitOffsets(const ByteReader& reader, std::size_t start,
                                       std::size_t end) {
  std::vector<std::uint32_t> offsets;
  for (std::size_t pos = start; pos < end;) {
    offsets.push_back(static_cast<std::uint32_t>(pos - start));
    std::uint64_t length = 0;
    pos = reader.ReadField(length, pos, 4);
    // The length excludes its own field: 0x20 at offset 0 puts the next unit at 0x24. The value
    // 0xFFFFFFFF means the real length follows in eight bytes.
    if (length == 0xFFFFFFFFu) pos = reader.ReadField(length, pos, 8);
    // A unit reaching the end is the last; its offset is already recorded.
    if (length >= end - pos) break;
    pos += static_cast<std::size_t>(length);
  }
  return offsets;
}
}  // namespace

std::string LinePassHarness::Run(const std::vector<std::uint8_t>& debug_line) {
  std::vector<std::uint8_t> image(kSectionOffset, 0xEE);
  image.insert(image.end(), debug_line.begin(), debug_line.end());

  dwarf::LineInput input;
  input.reader = ByteReader(image, big_endian ? kBigEndianFlag : kLittleEndianFlag);
  input.section_start = kSectionOffset;
  input.section_size = section_size.value_or(static_cast<std::uint32_t>(debug_line.size()));
  input.dwarf_version = dwarf_version;
  input.address_size = address_size;
  input.rx_target = machine == elf::kMachineRx;
  if (named_by_foreign_units) {
    input.foreign_programs = UnitOffsets(input.reader, kSectionOffset, image.size());
  }

  console.clear();
  MessageChannel channel(&console);
  ConvertOptions run_options = options;
  RunContext run(run_options, channel);
  OutputFile file;
  file.CreateInMemory();
  units_read_apart = dwarf::GetDebugLineAll(run, input, file, threads);
  counters = run.counters();
  return file.contents();
}

std::string FormatRow(std::uint32_t address, std::uint32_t line) {
  return FormatText("+0x%08X %5u\n", address, line);
}

}  // namespace quenmar::testing
