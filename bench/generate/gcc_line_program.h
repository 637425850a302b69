#pragma once
// Line programs as GNU as writes them for GCC: line_base -5, line_range 14,
// opcode_base 13, columns and discriminators, one sequence per function.
#include <cstdint>
#include <string>

#include "generate/dwarf_entry.h"
#include "generate/gen_bytes.h"

namespace quenmar::generate {

struct GccLineUnit {
  int version;                 // 3, 4 or 5 (the header's own version)
  std::string source;          // the unit's primary source file, in the "src" directory
  std::string comp_dir;
  std::uint32_t low, function_span, functions, rows, line_span;
  std::uint8_t min_inst;       // bytes per instruction step: 1 on RX, 2 on SH
};

/// Appends the unit's line program to `line` and returns its offset there.
/// Files 1 to 4 are the source and three headers in every version; a
/// version 5 header also names the source as file 0 and keeps its paths in
/// .debug_line_str.
std::uint32_t WriteGccLineProgram(const GccLineUnit& unit, Rng& rng, ByteSink& line,
                                  StringPool& line_str);

}  // namespace quenmar::generate
