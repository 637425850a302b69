#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/large_block.h"

namespace quenmar {

/// The whole input file, read into memory at the start of a run: the run may
/// write over the file (an output named like the input), and what it reads
/// stays the bytes the file held. The bytes live in large blocks, as the
/// first touch of fresh memory in small pages costs more than the reading.
class InputImage {
 public:
  /// Reads the file at `path`, trying the open once more when the first
  /// fails. False when both opens fail, the file cannot be read, or it is
  /// empty.
  bool Load(const std::string& path);
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t, platform::LargeBlockAllocator<std::uint8_t>> bytes_;
};

}  // namespace quenmar
