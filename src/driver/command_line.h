#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/options.h"

namespace quenmar {

/// Reads N of the trace switch "-?N": leading "0"s, one optional "X"/"x",
/// further "0"s, then hexadecimal digits up to the first other character. A
/// ninth significant digit gives 0xFFFFFFFF; an empty N is 0.
std::uint32_t ReadTracePosition(std::string_view digits);

/// Parses the arguments (args[0] is the program path as the system passed it)
/// into `options`. Returns false when the echo line reached its 255-character
/// limit and parsing stopped early; the run goes on with what was read.
bool ParseCommandLine(std::span<const std::string> args, ConvertOptions& options);

}  // namespace quenmar
