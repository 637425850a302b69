#pragma once
#include <cstdint>
#include <vector>

namespace quenmar::generate {

/// The shape of a generated IEEE-695 file as the M16C-family linkers lay it
/// out: a header part, then per module a type block (BB1), a module block
/// (BB3) with function blocks (BB4) and nested local blocks (BB6), a
/// compiler block (BB10) and a line block (BB5).
struct IeeeShape {
  std::uint64_t seed = 1;
  std::uint32_t modules = 100;
  std::uint32_t functions = 10;       // BB4 blocks per module
  std::uint32_t depth = 3;            // BB6 blocks nested in each function
  std::uint32_t locals = 4;           // variables per function or local block
  std::uint32_t globals = 8;          // globals and statics per module
  std::uint32_t struct_members = 24;  // members of each module's large structure
  std::uint32_t rows = 2000;          // line entries per module
};

std::vector<std::uint8_t> BuildIeee695(const IeeeShape& shape);

}  // namespace quenmar::generate
