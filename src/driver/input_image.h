#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenmar {

/// Reads the whole file in binary mode, trying the open once more when the
/// first fails. Nothing when both opens fail, the file cannot be read, or it
/// is empty.
std::optional<std::vector<std::uint8_t>> LoadInputImage(const std::string& path);

}  // namespace quenmar
