// A whole SYSROF conversion: any image that is neither ELF nor IEEE-695. The
// first input byte chooses -d and -r; the rest is the image. A seed is a real
// file with one byte in front.
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::vector<std::string> switches;
  if (data[0] & 1) switches.push_back("-d");
  if (data[0] & 2) switches.push_back("-r");
  std::vector<std::uint8_t> image(data + 1, data + size);
  if (image[0] == 0xE0 || image[0] == 0x7F) image[0] ^= 0x01;  // keep it SYSROF
  quenmar::fuzz::ConvertInProcess(image.data(), image.size(), switches);
  return 0;
}
