// An old output file is unlinked before the new one is created.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "platform/file_replacement.h"

namespace quenmar::platform {
namespace {

// Freeing the pages of a large old file (a symbol file of hundreds of
// megabytes) takes the system a while, and it happens when the last name
// and descriptor of the file are gone. The name goes at once; the last
// descriptor is closed on a thread of its own while the run goes on. The
// thread touches nothing but the descriptor, and if the process ends first
// the system closes it.
void ReleaseLater(int descriptor) {
  try {
    std::thread([descriptor] { ::close(descriptor); }).detach();
  } catch (const std::system_error&) {
    ::close(descriptor);
  }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 ||
      old.st_uid != ::geteuid() || (old.st_mode & S_IWUSR) == 0) {
    return;
  }
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  removed_ = ::unlink(path.c_str()) == 0;
  permissions_ = old.st_mode & 0777;
  if (descriptor >= 0) ReleaseLater(descriptor);
}

void FileReplacement::Restore(std::FILE* file) const {
  if (removed_ && file != nullptr) ::fchmod(::fileno(file), static_cast<mode_t>(permissions_));
}

}  // namespace quenmar::platform
