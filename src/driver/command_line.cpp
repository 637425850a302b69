/*
 * Turns the program's arguments into ConvertOptions and an echo of the command line. Each argument
 * is tried first as a plain switch, then as the trace switch, then as "-o"; whatever is left is
 * taken as a path. The two paths and the echo line are reset at the start, while the flags start
 * from the values the caller passed in.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <cctype>

namespace quenmar {
namespace {

// Only the argument is lowered, so `name` must be given in lower case: "-ADEF" matches "-adef".
// Comparing the sizes first keeps std::equal inside `name`.
bool SameSwitch(std::string_view argument, std::string_view name) {
  return argument.size() == name.size() &&
         std::equal(argument.begin(), argument.end(), name.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Sets the flag of a plain switch; false when the argument is none of them.
bool ApplyFlagSwitch(std::string_view argument, ConvertOptions& options) {
  struct FlagSwitch {
    std::string_view name;
    Flag ConvertOptions::*flag;
    Flag value;
  };
  // Names match in full, so "-a" does not catch "-adef" and the order of the rows does not matter.
  static constexpr FlagSwitch kSwitches[] = {
      {"-d", &ConvertOptions::dump, kOn},
      {"-a", &ConvertOptions::abs_image, kOn},
      {"-adef", &ConvertOptions::front_end, kOn},
      {"-r", &ConvertOptions::directory_info, kOff},
      {"-g", &ConvertOptions::globalize_statics, kOn},
      {"-i", &ConvertOptions::inline_delete, kOn},
      {"-f", &ConvertOptions::include_files, kOn},
      {"-m", &ConvertOptions::view_merge, kOn},
      {"-l", &ConvertOptions::no_locals, kOn},
      {"-x", &ConvertOptions::no_local_structs, kOn},
      {"-z", &ConvertOptions::no_members, kOn},
      {"-e", &ConvertOptions::entry_lines, kOn},
  };
  for (const FlagSwitch& s : kSwitches) {
    if (SameSwitch(argument, s.name)) {
      options.*s.flag = s.value;
      return true;
    }
  }
  return SameSwitch(argument, "-s");  // accepted and ignored
}

}  // namespace

std::uint32_t ReadTracePosition(std::string_view digits) {
  std::size_t i = 0;
  while (i < digits.size() && digits[i] == '0') ++i;
  if (i < digits.size() && (digits[i] == 'x' || digits[i] == 'X')) ++i;
  while (i < digits.size() && digits[i] == '0') ++i;
  std::uint32_t value = 0;
  for (int significant = 0; i < digits.size() && HexDigitValue(digits[i]) >= 0; ++i) {
    // Eight digits fill the 32 bits, and a ninth would shift the first one out. "0x1F" gives 31,
    // "123456789" the all-ones value.
    if (++significant > 8) return 0xFFFFFFFFu;
    value = (value << 4) | static_cast<std::uint32_t>(HexDigitValue(digits[i]));
  }
  return value;
}

bool ParseCommandLine(std::span<const std::string> args, ConvertOptions& options) {
  options.input_path.clear();
  options.output_base.clear();
  options.echo_line = "/usage: ";
  if (!args.empty()) options.echo_line += args[0];
  options.echo_line.resize(std::min(options.echo_line.size(), kMaxPathChars));
  // Stays set across switches until a path comes: with "-o -d out", "out" becomes the output base.
  bool output_pending = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& argument = args[i];
    options.echo_line += ' ';
    options.echo_line += argument;
    // Checked before the argument is applied, so the one that fills the echo line has no effect.
    if (options.echo_line.size() >= kMaxPathChars) {
      options.echo_line.resize(kMaxPathChars);
      return false;
    }
    if (ApplyFlagSwitch(argument, options)) continue;
    if (argument.starts_with("-?")) {
      options.trace_trigger = kOn;
      options.trace_position = ReadTracePosition(std::string_view(argument).substr(2));
    } else if (SameSwitch(argument, "-o")) {
      output_pending = true;
    } else {
      std::string& target = output_pending ? options.output_base : options.input_path;
      target = argument.substr(0, kMaxPathChars);
      output_pending = false;
    }
  }
  // Done after the loop, so -i overrides -m whichever comes first.
  if (options.inline_delete != kOff) options.view_merge = kOff;
  return true;
}

}  // namespace quenmar
