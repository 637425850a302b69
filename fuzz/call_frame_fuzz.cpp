// The call-frame reader over arbitrary bytes. The first byte chooses the
// section kind (bit 0: .eh_frame, else .debug_frame), the byte order (bit
// 1: little-endian) and the address size (bit 2: 2, else 4). The rest is
// the section at address 0x4000: every FDE found is run for its CFA rules
// over its whole range and over a range cut inside it.
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/frame/call_frame_index.h"
#include "dwarf/frame/cfa_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quenmar;
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  dwarf::CallFrameSection section;
  section.bytes = ByteReader(bytes, (mode & 2) ? kLittleEndianFlag : kBigEndianFlag);
  section.eh_frame = (mode & 1) != 0;
  section.address = 0x4000;
  section.address_size = (mode & 4) ? 2 : 4;
  const dwarf::CallFrameIndex index = dwarf::IndexCallFrames(section);
  for (const dwarf::FrameDescription& fde : index.descriptions) {
    dwarf::CfaRulesOf(index.section, fde, fde.begin, fde.end);
    dwarf::CfaRulesOf(index.section, fde, fde.begin + 1, fde.end - (fde.end - fde.begin) / 2);
    index.Covering(fde.begin);
  }
  return 0;
}
