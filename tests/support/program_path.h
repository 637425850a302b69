#pragma once
#include <gtest/gtest.h>

#include <string>

namespace quenmar::testing {

/// The path of `name` in a folder of PATH, or "" when none holds it (tests
/// that compare with an outside tool then skip).
std::string FindProgramOnPath(const std::string& name);

/// An outside tool a cross-check compares with, as the check is to use it.
struct HostTool {
  std::string path;       // where it is; empty when the check does not run
  bool required = false;  // missing under CI=true: the check fails
  std::string message;    // why the check does not run
};

/// Looks `name` up for `check`. With QUENMAR_NO_HOST_TOOLS=1 (set where the
/// machine's own programs cannot be started, as under Wine) the check is
/// left out whatever PATH holds. A tool not on PATH skips the check, except
/// under CI=true, where the check must run: then it fails and says to install
/// `package`.
HostTool FindHostTool(const std::string& name, const std::string& check,
                      const std::string& package);

}  // namespace quenmar::testing

/// Ends the calling test when `tool` (a HostTool) is not to be used: a skip,
/// or a failure when the tool is required.
#define QUENMAR_SKIP_WITHOUT_HOST_TOOL(tool)                \
  do {                                                      \
    if (!(tool).path.empty()) break;                        \
    if ((tool).required) FAIL() << (tool).message;          \
    GTEST_SKIP() << (tool).message;                         \
  } while (false)
