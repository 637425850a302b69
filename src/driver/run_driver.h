#pragma once
#include <span>
#include <string>

#include "common/message_channel.h"

namespace quenmar {

// Exit statuses of a run.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusNoInput = -1;
inline constexpr int kStatusBadFormat = -2;
inline constexpr int kStatusOutputCut = -2;  // a write to an output file failed
inline constexpr int kStatusNoSymbols = -3;
inline constexpr int kStatusNoLines = -4;

/// One whole run: parse, announce, load, convert, finish, report. `args[0]`
/// is the program path. Returns the exit status.
int RunConverter(std::span<const std::string> args, MessageChannel& channel);

}  // namespace quenmar
