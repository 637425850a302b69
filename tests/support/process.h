#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"

namespace quenmar::testing {

struct ProcessResult {
  int status = 0;            // the exit status as the program passed it to exit()
  std::string output;        // standard output with each console line end read as "\n"
  std::string console_bytes; // standard output exactly as the program wrote it
};

/// Runs `program` with `args` in `directory` and collects its standard output.
/// The program sees `program` as its argv[0].
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory);

/// Runs the built converter.
ProcessResult RunQuenmar(const std::vector<std::string>& args, const std::string& directory);

/// What the built converter prints first: the echo of its command line
/// ("/usage: " and the program as started, then `echo_arguments`) and the
/// banner.
inline std::string StartLines(const std::string& echo_arguments) {
  return std::string("/usage: ") + QUENMAR_EXE + echo_arguments + "\n" + text::kBanner;
}

/// The bytes a "\n" written to the console becomes: "\n" on POSIX systems,
/// CR LF on Windows, where standard output is in text mode.
std::string_view ConsoleLineEnd();

/// Sets an environment variable that the child processes started while it
/// lives inherit, and removes it again.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const std::string& name, const std::string& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string name_;
};

/// Removes a message mapping "BreltMapMessage" that an earlier front-end left
/// behind, so that a run sees no front-end.
void RemoveFrontEndMapping();

}  // namespace quenmar::testing
