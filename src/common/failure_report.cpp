#include "common/failure_report.h"

#include <cerrno>
#include <cstdio>

#include "platform/console.h"

namespace quenmar {

void ReportFileFailure(std::string_view action, std::string_view path, std::string_view cause) {
  std::string line = "quenmar: cannot ";
  line.append(action).append(" ").append(path).append(": ").append(cause).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string CreationFailureCause(int error) {
  // Creating a file fails with "no such file" only for its folder.
  return error == ENOENT ? "no such folder" : platform::SystemErrorText(error);
}

}  // namespace quenmar
