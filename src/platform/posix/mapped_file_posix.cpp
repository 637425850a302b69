// The input as a private read-only mapping of the file's cached pages.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mapped_file.h"

namespace quenmar::platform {
namespace {

bool SameFile(const struct stat& file, const std::string& path) {
  struct stat other {};
  return ::stat(path.c_str(), &other) == 0 && other.st_dev == file.st_dev &&
         other.st_ino == file.st_ino;
}

// A file the run writes: a path that names it through a link counts too.
bool IsWritten(const struct stat& file, const std::vector<std::string>& written_paths) {
  for (const std::string& path : written_paths) {
    if (!path.empty() && SameFile(file, path)) return true;
  }
  return false;
}

}  // namespace

MappedFile::~MappedFile() {
  if (base_) ::munmap(const_cast<std::uint8_t*>(base_), size_);
}

// Only a regular file is opened here: opening and closing a pipe would
// take the bytes from, or end the writer of, the pipe that the caller then
// reads.
bool MappedFile::Map(const std::string& path, const std::vector<std::string>& written_paths) {
  if (base_) return false;
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat file {};
  const bool mappable = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0 &&
                        file.st_ino == named.st_ino && file.st_dev == named.st_dev &&
                        !IsWritten(file, written_paths);
  void* area = MAP_FAILED;
  if (mappable) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;  // one call sets up every page instead of a fault per page
#endif
    area = ::mmap(nullptr, static_cast<std::size_t>(file.st_size), PROT_READ, flags, fd, 0);
  }
  ::close(fd);
  if (area == MAP_FAILED) return false;
  base_ = static_cast<const std::uint8_t*>(area);
  size_ = static_cast<std::size_t>(file.st_size);
  return true;
}

}  // namespace quenmar::platform
