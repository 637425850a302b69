// The .debug_line pass alone, in memory. The first input byte chooses the
// switches (-d, -i, -f, -r), the second the byte order, the target (SH or
// RX), the DWARF version in effect (2 to 5), the address size (4, 2, 1,
// 8) and whether a GCC unit names the first program; the rest is the section, which ends where the input ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/message_channel.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/line/line_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quenmar;
  if (size < 2) return 0;
  ConvertOptions options;
  options.dump = (data[0] & 1) ? kOn : kOff;
  options.inline_delete = (data[0] & 2) ? kOn : kOff;
  options.include_files = (data[0] & 4) ? kOn : kOff;
  options.directory_info = (data[0] & 8) ? kOff : kOn;
  std::string console;
  MessageChannel channel(&console);
  RunContext run(options, channel);

  // One byte in front: a section at image position 0 counts as absent.
  std::vector<std::uint8_t> image(1, 0);
  image.insert(image.end(), data + 2, data + size);
  static const std::uint32_t kAddressSizes[] = {4, 2, 1, 8};
  dwarf::LineInput input;
  input.reader = ByteReader(image, (data[1] & 1) ? kLittleEndianFlag : kBigEndianFlag);
  input.section_start = 1;
  input.section_size = size - 2;
  input.dwarf_version = 2 + ((data[1] >> 2) & 3);
  input.address_size = kAddressSizes[(data[1] >> 4) & 3];
  input.rx_target = (data[1] & 2) != 0;
  // The first program as a GCC or LLVM unit names it; the others go by
  // their header's version.
  if ((data[1] & 0x40) != 0) input.foreign_programs = {0};

  OutputFile file;
  file.CreateInMemory();
  dwarf::GetDebugLineAll(run, input, file);
  return 0;
}
