// A whole IEEE-695 conversion. The first input byte chooses -d; the rest is
// the image, whose first byte is forced to the 0xE0 that selects IEEE-695.
// A seed is a real file with one byte in front.
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::vector<std::string> switches;
  if (data[0] & 1) switches.push_back("-d");
  std::vector<std::uint8_t> image(data + 1, data + size);
  image[0] = 0xE0;
  quenmar::fuzz::ConvertInProcess(image.data(), image.size(), switches);
  return 0;
}
