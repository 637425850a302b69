#include "support/win32/command_line.h"

namespace quenmar::testing {
namespace {

// Backslashes are literal except in front of a quote, where each pair stands
// for one backslash and an odd one escapes the quote.
std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    return argument;
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

std::string BuildCommandLine(const std::string& program, const std::vector<std::string>& args) {
  // The program name is taken up to the closing quote, without escapes.
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : args) line += " " + QuoteArgument(argument);
  return line;
}

}  // namespace quenmar::testing
