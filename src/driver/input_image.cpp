#include "driver/input_image.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quenmar {
namespace {

// The size of a regular file, or 0 when it cannot be told (a directory).
std::size_t SizeOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::size_t>(size);
}

// A file of known size is read in one piece; whatever follows (a file that
// grew meanwhile, or one whose size is unknown) in blocks.
template <class Bytes>
void ReadAll(std::FILE* file, std::size_t expected_size, Bytes& image) {
  image.resize(expected_size);
  image.resize(image.empty() ? 0 : std::fread(image.data(), 1, image.size(), file));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    image.insert(image.end(), chunk, chunk + got);
    if (got < sizeof chunk) break;
  }
}

}  // namespace

bool InputImage::Load(const std::string& path, const std::vector<std::string>& written_paths) {
  mapped_ = mapping_.Map(path, written_paths);
  if (mapped_) return true;
  load_error_ = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) file = std::fopen(path.c_str(), "rb");
  if (!file) {
    load_error_ = errno;
    return false;
  }
  ReadAll(file, SizeOf(path), bytes_);  // a directory reads as empty
  if (std::ferror(file)) load_error_ = errno;  // on POSIX systems "is a directory"
  std::fclose(file);
  return !bytes_.empty();
}

}  // namespace quenmar
