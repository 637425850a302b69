#pragma once
// A conversion of a builder-made image with in-memory output files, for the
// converters whose files the driver only names (IEEE-695 and SYSROF).
#include <cstdint>
#include <string>
#include <vector>

#include "common/options.h"
#include "common/run_context.h"

namespace quenmar::testing {

/// What a conversion left: the bytes of its files as disk files would hold
/// them (CR LF line ends), everything it posted and its totals.
struct InMemoryConversion {
  bool converted = false;  // the converter's own verdict
  std::string symbols;     // the symbol file (.SYM)
  std::string line_work;   // the line work file (.LXX)
  std::string console;
  RunCounters counters;
};

/// The title lines the IEEE-695 files open with, as the driver writes them.
inline constexpr char kTitleLines[] = "/Pelgrin(ELForIEEE695)-Symbol-Converter\n/Ver7.00E\n";

/// The IEEE-695 conversion of `image`; both files open with the title lines.
InMemoryConversion ConvertIeee695InMemory(const std::string& image,
                                          const ConvertOptions& options = {});

/// The SYSROF conversion of `image`.
InMemoryConversion ConvertSysrofInMemory(const std::vector<std::uint8_t>& image,
                                         const ConvertOptions& options = {});

/// Switches with the -d trace on.
ConvertOptions Traced();

/// Switches with -r: no directory lines.
ConvertOptions WithoutDirectoryInfo();

}  // namespace quenmar::testing
