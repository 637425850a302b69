#pragma once
// The converter with its standard output on a terminal, a pipe or a pipe
// nobody reads, and its standard error collected (POSIX only).
#include <string>
#include <vector>

namespace quenmar::testing {

enum class StandardOutput {
  kPipe,        // read to the end, as a front-end or a shell pipeline does
  kTerminal,    // a pseudo-terminal in raw mode: the bytes arrive as written
  kClosedPipe,  // a pipe whose reader is gone before the program starts
  kClosed,      // no standard output at all (a shell's ">&-")
};

struct ConsoleRun {
  int status = 0;      // as the program passed it to exit(); -1000 - N after signal N
  std::string output;  // standard output's bytes (empty for a closed one)
  std::string errors;  // standard error's bytes
};

/// Runs the built converter in `directory` with `args`. The child's locale
/// variables are LC_ALL=`locale` alone, and SIGPIPE has its default action,
/// as a shell would start it.
ConsoleRun RunQuenmarOn(StandardOutput outlet, const std::string& locale,
                        const std::vector<std::string>& args, const std::string& directory);

/// True when the system has the locale `name` (a test of the terminal's
/// character set skips without it).
bool LocaleAvailable(const std::string& name);

}  // namespace quenmar::testing
