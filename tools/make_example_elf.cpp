// Writes the example ELF/DWARF file of the quick start (the RX program):
//   make_example_elf examples/example.elf.abs
#include <cstdio>
#include <string>

#include "elf/elf_file.h"
#include "support/elf_example.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_elf output-path\n");
    return 2;
  }
  const std::string bytes = quenmar::testing::ExampleElfString(quenmar::elf::kMachineRx);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
