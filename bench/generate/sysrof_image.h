#pragma once
#include <cstdint>
#include <vector>

namespace quenmar::generate {

/// The shape of a generated SYSROF file as the SH and H8 assemblers and
/// linkers write it: checksummed fragments of at most 255 bytes, a header
/// and a section record, then per source file its name, one line record of
/// `entries` entries (hundreds of kilobytes) and its debug symbols.
struct SysrofShape {
  std::uint64_t seed = 1;
  std::uint32_t files = 20;
  std::uint32_t entries = 20000;  // line entries per file, at most 65535
  std::uint32_t symbols = 200;    // debug symbols per file
};

std::vector<std::uint8_t> BuildSysrof(const SysrofShape& shape);

}  // namespace quenmar::generate
