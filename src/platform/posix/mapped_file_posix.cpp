// The input file as a private read-only mapping, its pages populated at once
// from the file cache.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mapped_file.h"

namespace quenmar::platform {
namespace {

#ifdef MAP_POPULATE
constexpr int kMapFlags = MAP_PRIVATE | MAP_POPULATE;
#else
constexpr int kMapFlags = MAP_PRIVATE;
#endif

}  // namespace

bool MappedFile::Map(const std::string& path) {
  Release();
  // A pipe or device is left to be read: opening one here could block, and
  // closing it again would break the writer at the other end.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  void* area = MAP_FAILED;
  std::size_t size = 0;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    size = static_cast<std::size_t>(status.st_size);
    area = ::mmap(nullptr, size, PROT_READ, kMapFlags, fd, 0);
  }
  ::close(fd);  // the mapping keeps the file
  if (area == MAP_FAILED) return false;
  base_ = static_cast<const std::uint8_t*>(area);
  size_ = size;
  return true;
}

void MappedFile::Release() {
  if (base_) ::munmap(const_cast<std::uint8_t*>(base_), size_);
  base_ = nullptr;
  size_ = 0;
}

}  // namespace quenmar::platform
