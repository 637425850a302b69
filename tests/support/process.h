#pragma once
#include <string>
#include <vector>

namespace quenmar::testing {

struct ProcessResult {
  int status = 0;         // the exit status as the program passed it to exit()
  std::string output;     // everything written to standard output
};

/// Runs `program` with `args` in `directory` and collects its standard output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory);

/// Runs the built converter.
ProcessResult RunQuenmar(const std::vector<std::string>& args, const std::string& directory);

}  // namespace quenmar::testing
