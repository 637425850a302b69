// FinishLineFile on arbitrary work-file text. The first byte chooses -i; the
// text is prefixed with the header line so that the grouping is reached.
// One builder serves every input: new 200,000-slot pools for each would cost
// more than most inputs, and a reset builder must finish as a new one does.
#include <cstdio>
#include <fstream>
#include <string>

#include "common/options.h"
#include "driver/line_file_builder.h"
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
  static quenmar::LineFileBuilder builder;
  quenmar::FinishLineFile(options, line, work, 2, builder);
  std::remove(line.c_str());
  return 0;
}
