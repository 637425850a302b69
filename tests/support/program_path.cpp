/*
 * Looks for a program in the PATH folders, first match first, and turns the outcome into a verdict
 * for a cross-check. An empty path in the result means the check does not run, and the message
 * then gives the reason.
 */
#include "support/program_path.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quenmar::testing {
namespace {

bool EnvironmentSays(const char* name, const std::string& value) {
  const char* set = std::getenv(name);
  return set != nullptr && value == set;
}

}  // namespace

std::string FindProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  // An empty PATH entry, as in "/bin::/usr/bin", leaves the bare name, which is looked up in the
  // current directory.
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  return "";
}

HostTool FindHostTool(const std::string& name, const std::string& check,
                      const std::string& package) {
  HostTool tool;
  if (EnvironmentSays("QUENMAR_NO_HOST_TOOLS", "1")) {
    tool.message = check + " left out: QUENMAR_NO_HOST_TOOLS=1 (host programs such as " + name +
                   " cannot be started here)";
    return tool;
  }
  tool.path = FindProgramOnPath(name);
  if (tool.path.empty()) {
    tool.required = EnvironmentSays("CI", "true");
    tool.message = name + " is needed for " + check + " (apt-get install " + package + ")";
  }
  return tool;
}

}  // namespace quenmar::testing
