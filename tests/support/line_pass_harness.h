#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/options.h"
#include "common/run_context.h"
#include "elf/elf_file.h"

namespace quenmar::testing {

/// Runs the .debug_line pass alone over an image that holds the section
/// data after a few bytes of other data, with the ELF facts that the section
/// pass would have found filled in by hand. The image ends where the section
/// ends, so a unit that reaches past the section reaches past the file.
struct LinePassHarness {
  ConvertOptions options;
  bool big_endian = true;
  std::uint32_t machine = elf::kMachineSh;
  std::uint32_t dwarf_version = 2;
  std::uint32_t address_size = 4;
  /// Every program of the section is named by a GCC or LLVM unit, as in a
  /// file those toolchains wrote: decoded as DWARF defines it.
  bool named_by_foreign_units = false;
  /// Overrides the section header's size (bad input).
  std::optional<std::uint32_t> section_size;
  /// The pass's threads: more than one reads units on reader threads.
  unsigned threads = 1;

  // After Run.
  std::string console;
  RunCounters counters;
  std::size_t units_read_apart = 0;

  /// The bytes of the line work file the pass wrote.
  std::string Run(const std::vector<std::uint8_t>& debug_line);
};

/// One row of the line work file, "+0x%08lX % 5lu" and a line feed.
std::string FormatRow(std::uint32_t address, std::uint32_t line);

}  // namespace quenmar::testing
