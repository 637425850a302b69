#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/mapped_file.h"

namespace quenmar {

/// The whole input file: mapped where the file allows, read into memory
/// otherwise (a pipe, a device, a system without mappings).
class InputImage {
 public:
  /// Maps or reads the file at `path`, trying the open once more when the
  /// first fails. False when both opens fail, the file cannot be read, or it
  /// is empty.
  bool Load(const std::string& path);
  std::span<const std::uint8_t> bytes() const {
    return mapped_.bytes().empty() ? std::span<const std::uint8_t>(read_) : mapped_.bytes();
  }

 private:
  platform::MappedFile mapped_;
  std::vector<std::uint8_t> read_;
};

}  // namespace quenmar
