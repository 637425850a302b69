#pragma once
#include <string>
#include <vector>

namespace quenmar::testing {

/// One Windows command line that the C run-time splits back into exactly
/// `program` followed by `args` (quotes and backslashes escaped as it expects).
std::string BuildCommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace quenmar::testing
