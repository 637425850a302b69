// A whole ELF/DWARF conversion. The first input byte chooses the switches,
// the second may replace EI_DATA (the byte order); the rest is the image,
// whose first four bytes are forced to the ELF magic so that every input
// reaches the ELF passes. A seed is a real file with two bytes in front.
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const char* const kSwitches[] = {"-d", "-i", "-f", "-g", "-l", "-x", "-z", "-e"};
  std::vector<std::string> switches;
  for (int bit = 0; bit < 8; ++bit) {
    if (data[0] & (1 << bit)) switches.push_back(kSwitches[bit]);
  }
  if (data[1] & 0x80) switches.push_back("-a");
  std::vector<std::uint8_t> image(data + 2, data + size);
  image.resize(std::max<std::size_t>(image.size(), 4));
  image[0] = 0x7F, image[1] = 'E', image[2] = 'L', image[3] = 'F';
  if ((data[1] & 0x04) && image.size() > 5) image[5] = data[1] & 0x03;  // EI_DATA 0..3
  quenmar::fuzz::ConvertInProcess(image.data(), image.size(), switches);
  return 0;
}
