// FinishLineFile on arbitrary work-file text. The first byte chooses -i; the
// text is prefixed with the header line so that the grouping is reached.
#include <cstdio>
#include <fstream>
#include <string>

#include "common/options.h"
#include "driver/line_file_finisher.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  quenmar::ConvertOptions options;
  if (data[0] & 1) options.inline_delete = quenmar::kOn;
  const std::string work = quenmar::fuzz::ScratchDir() + "/work.LXX";
  const std::string line = quenmar::fuzz::ScratchDir() + "/work.LIN";
  {
    std::ofstream out(work, std::ios::binary);
    if (data[0] & 2) out << "/Pelgrin(ELForIEEE695)-Symbol-Converter\n";
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  quenmar::FinishLineFile(options, line, work, 2);
  std::remove(line.c_str());
  return 0;
}
