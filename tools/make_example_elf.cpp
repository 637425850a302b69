// Writes the example ELF/DWARF file of the quick start (the RX program):
//   make_example_elf examples/example.elf.abs
#include "elf/elf_file.h"
#include "example_file.h"
#include "support/elf_example.h"

int main(int argc, char** argv) {
  return quenmar::tools::WriteExampleFile(
      argc, argv, "make_example_elf", quenmar::testing::ExampleElfString(quenmar::elf::kMachineRx));
}
