#pragma once
// Runs the IEEE-695 conversion in memory on a builder-made image and hands
// back the bytes of both files, the messages and the totals.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_headers.h"
#include "common/run_context.h"
#include "ieee695/ieee_run.h"

namespace quenmar::ieee695::testing {

struct Conversion {
  std::string symbols;  // the symbol file's bytes (CR LF)
  std::string lines;    // the line work file's bytes
  std::string console;  // everything posted
  RunCounters counters;
};

inline Conversion ConvertInMemory(const std::string& image, bool trace = false) {
  ConvertOptions options;
  options.dump = trace ? kOn : kOff;
  Conversion result;
  MessageChannel channel(&result.console);
  RunContext run(options, channel);
  auto ieee = std::make_unique<IeeeRun>(run);
  ieee->line_file.CreateInMemory();
  ieee->symbol_file.CreateInMemory();
  WriteTitleLines(ieee->line_file);
  WriteTitleLines(ieee->symbol_file);
  const std::vector<std::uint8_t> bytes(image.begin(), image.end());
  ConvertImage(*ieee, ByteReader(bytes));
  result.symbols = ieee->symbol_file.contents();
  result.lines = ieee->line_file.contents();
  result.counters = run.counters();
  return result;
}

inline constexpr char kTitleLines[] = "/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n";

}  // namespace quenmar::ieee695::testing
