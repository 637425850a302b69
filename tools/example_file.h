#pragma once
// The command line and the file writing shared by the example generators.
#include <cstdio>
#include <string_view>

namespace quenmar::tools {

/// Writes `bytes` to the one path of the command line; returns the exit
/// status: 0 written, 1 not created or not written whole, 2 wrong usage.
inline int WriteExampleFile(int argc, char** argv, const char* tool, std::string_view bytes) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-path\n", tool);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}

}  // namespace quenmar::tools
