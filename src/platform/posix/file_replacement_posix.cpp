// An old output file is unlinked before the new one is created.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_replacement.h"

namespace quenmar::platform {

FileReplacement::FileReplacement(const std::string& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 ||
      old.st_uid != ::geteuid() || (old.st_mode & S_IWUSR) == 0) {
    return;
  }
  removed_ = ::unlink(path.c_str()) == 0;
  permissions_ = old.st_mode & 0777;
}

void FileReplacement::Restore(std::FILE* file) const {
  if (removed_ && file != nullptr) ::fchmod(::fileno(file), static_cast<mode_t>(permissions_));
}

}  // namespace quenmar::platform
