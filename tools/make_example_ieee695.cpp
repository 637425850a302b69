// Writes the example IEEE-695 file of the quick start:
//   make_example_ieee695 examples/example.ieee695.x30
#include <cstdio>
#include <string>

#include "support/ieee695_example.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_ieee695 output-path\n");
    return 2;
  }
  const std::string bytes = quenmar::testing::ExampleIeee695Image();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
