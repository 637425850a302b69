#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/options.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "elf/elf_file.h"
#include "elf/section_table.h"

namespace quenmar::elf {

/// What the ELF passes need of a run, over one image: the switches, a message
/// channel that collects into `console`, an in-memory symbol file.
struct ElfPassHarness {
  explicit ElfPassHarness(std::vector<std::uint8_t> bytes, bool dump = false)
      : image(std::move(bytes)), reader(image) {
    options.dump = dump ? kOn : kOff;
    symbol_file.CreateInMemory();
  }
  bool RunGetSection() { return GetSection(run, reader, elf, symbol_file); }

  std::vector<std::uint8_t> image;
  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
  ByteReader reader;
  ElfFile elf;
  OutputFile symbol_file;
};

}  // namespace quenmar::elf
