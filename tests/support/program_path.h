#pragma once
#include <string>

namespace quenmar::testing {

/// The path of `name` in a folder of PATH, or "" when none holds it (tests
/// that compare with an outside tool then skip).
std::string FindProgramOnPath(const std::string& name);

}  // namespace quenmar::testing
