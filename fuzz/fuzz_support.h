#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenmar::fuzz {

/// A scratch directory of this fuzzing process, made once.
const std::string& ScratchDir();

/// Writes the input file into the scratch directory and runs one whole
/// conversion in-process with `switches`, messages kept in memory. Every run
/// starts from nothing that an earlier run left: the outputs are removed first.
int ConvertInProcess(const std::uint8_t* data, std::size_t size,
                     const std::vector<std::string>& switches);

}  // namespace quenmar::fuzz
