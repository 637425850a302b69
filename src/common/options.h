#pragma once
#include <cstdint>
#include <string>

namespace quenmar {

// Switch flags are 16-bit values: all bits set when on, zero when off.
using Flag = std::int16_t;
inline constexpr Flag kOn = -1;
inline constexpr Flag kOff = 0;

// Paths and the echo line hold at most this many characters.
inline constexpr std::size_t kMaxPathChars = 255;

/// The switches of one run, filled by the command-line parser and read by
/// every converter. They do not change once the run has started: the -?N
/// trace trigger and the member store's limit are kept apart from them (in
/// the RunContext and the walk's symbol state).
struct ConvertOptions {
  Flag dump = kOff;               // -d
  Flag abs_image = kOff;          // -a
  Flag front_end = kOff;          // -adef
  Flag directory_info = kOn;      // -r turns it off
  Flag globalize_statics = kOff;  // -g
  Flag inline_delete = kOff;      // -i
  Flag include_files = kOff;      // -f
  Flag view_merge = kOff;         // -m
  Flag no_locals = kOff;          // -l
  Flag trace_trigger = kOff;      // -?N
  std::uint32_t trace_position = 0;
  Flag no_local_structs = kOff;   // -x
  Flag no_members = kOff;         // -z
  Flag entry_lines = kOff;        // -e

  std::string input_path;
  std::string output_base;
  std::string echo_line;
};

/// No trace is on and the -?N trigger cannot switch one on. A trace follows
/// the walk entry by entry: only without one may other work run beside the
/// walk and post nothing between its lines, and only without one does a
/// unit's time budget measure the conversion rather than the writing of the
/// trace.
inline bool TraceStaysOff(const ConvertOptions& options) {
  return options.dump == kOff && options.trace_trigger == kOff;
}

}  // namespace quenmar
