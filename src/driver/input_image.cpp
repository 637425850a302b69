#include "driver/input_image.h"

#include <cstdio>

namespace quenmar {
namespace {

std::vector<std::uint8_t> ReadAll(std::FILE* file) {
  std::vector<std::uint8_t> image;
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
