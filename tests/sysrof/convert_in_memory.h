#pragma once
// Runs the SYSROF converter on a built image with in-memory output files.
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "sysrof/sysrof_converter.h"

namespace quenmar::sysrof {

struct InMemoryRun {
  bool converted = false;
  std::string line_work;  // bytes as the .LXX file would hold them
  std::string symbols;    // bytes as the .SYM file would hold them
  RunCounters counters;
  std::string console;
};

inline InMemoryRun ConvertInMemory(const std::vector<std::uint8_t>& image,
                                   bool directory_info = true) {
  ConvertOptions options;
  options.directory_info = directory_info ? kOn : kOff;
  InMemoryRun result;
  MessageChannel channel(&result.console);
  RunContext run(options, channel);
  OutputFile line_work, symbols;
  line_work.CreateInMemory();
  symbols.CreateInMemory();
  const ByteReader reader(image);
  SysrofConverter converter(run, reader);
  result.converted = converter.Convert(line_work, symbols);
  result.line_work = line_work.contents();
  result.symbols = symbols.contents();
  result.counters = run.counters();
  return result;
}

}  // namespace quenmar::sysrof
