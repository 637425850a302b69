/*
 * Runs the IEEE-695 and SYSROF converters on an image held in memory and returns their output as
 * strings. Both entry points build a fresh InMemoryRun, switch the two output files to memory
 * before the converter writes to them, and let Result gather file contents, console text and
 * counters once the conversion is over.
 */
#include "support/convert_in_memory.h"

#include <memory>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_file.h"
#include "common/output_headers.h"
#include "ieee695/ieee_run.h"
#include "sysrof/sysrof_converter.h"

namespace quenmar::testing {
namespace {

// One run's switches, messages and counters, gathered into the result.
struct InMemoryRun {
  explicit InMemoryRun(const ConvertOptions& switches) : options(switches) {}

  // Members initialise in declaration order, and channel and run are built from the members above
  // them, so this order must stay.
  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};

  InMemoryConversion Result(bool converted, const OutputFile& symbols,
                            const OutputFile& line_work) {
    return {converted, symbols.contents(), line_work.contents(), console, run.counters()};
  }
};

}  // namespace

InMemoryConversion ConvertIeee695InMemory(const std::string& image,
                                          const ConvertOptions& options) {
  InMemoryRun in_memory(options);
  // The run state holds the line table: too large for the stack.
  const auto ieee = std::make_unique<ieee695::IeeeRun>(in_memory.run);
  ieee->line_file.CreateInMemory();
  ieee->symbol_file.CreateInMemory();
  // Written ahead of the conversion so that the titles come first in both files.
  WriteTitleLines(ieee->line_file);
  WriteTitleLines(ieee->symbol_file);
  const std::vector<std::uint8_t> bytes(image.begin(), image.end());
  ieee695::ConvertImage(*ieee, ByteReader(bytes));
  // ConvertImage hands back no verdict here, so converted is true whenever it returns.
  return in_memory.Result(true, ieee->symbol_file, ieee->line_file);
}

InMemoryConversion ConvertSysrofInMemory(const std::vector<std::uint8_t>& image,
                                         const ConvertOptions& options) {
  InMemoryRun in_memory(options);
  OutputFile line_work, symbols;
  line_work.CreateInMemory();
  symbols.CreateInMemory();
  const ByteReader reader(image);
  sysrof::SysrofConverter converter(in_memory.run, reader);
  const bool converted = converter.Convert(line_work, symbols);
  // Unlike the IEEE-695 path, this passes on the converter's own verdict, and the files are
  // returned even when it is false.
  return in_memory.Result(converted, symbols, line_work);
}

ConvertOptions Traced() {
  ConvertOptions options;
  options.dump = kOn;
  return options;
}

ConvertOptions WithoutDirectoryInfo() {
  ConvertOptions options;
  options.directory_info = kOff;
  return options;
}

}  // namespace quenmar::testing
