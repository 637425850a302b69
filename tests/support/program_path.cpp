/*
 * Searches the PATH folders in order for a name; the first existing entry wins.
 */
#include "support/program_path.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quenmar::testing {

std::string FindProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // An unset PATH uses these two folders; an empty one yields none.
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  return "";
}

}  // namespace quenmar::testing
