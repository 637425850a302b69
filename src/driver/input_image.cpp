#include "driver/input_image.h"

#include <cstdio>

namespace quenmar {
namespace {

// The size of a regular file, or 0 when it cannot be told.
std::size_t SizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  std::rewind(file);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

// A file of known size is read in one piece; whatever follows (a file that
// grew meanwhile, or one whose size is unknown) in blocks.
std::vector<std::uint8_t> ReadAll(std::FILE* file) {
  std::vector<std::uint8_t> image(SizeOf(file));
  image.resize(image.empty() ? 0 : std::fread(image.data(), 1, image.size(), file));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    image.insert(image.end(), chunk, chunk + got);
    if (got < sizeof chunk) break;
  }
  return image;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> LoadInputImage(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> image = ReadAll(file);  // a directory reads as empty
  std::fclose(file);
  if (image.empty()) return std::nullopt;
  return image;
}

}  // namespace quenmar
