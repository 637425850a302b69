// Writes the example SYSROF file of the quick start:
//   make_example_sysrof examples/example.sysrof.abs
#include <cstdio>

#include "support/sysrof_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_sysrof output-path\n");
    return 2;
  }
  const auto bytes = quenmar::testing::BuildExampleSysrof();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
