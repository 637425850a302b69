// Writes the example IEEE-695 file of the quick start:
//   make_example_ieee695 examples/example.ieee695.x30
#include "example_file.h"
#include "support/ieee695_example.h"

int main(int argc, char** argv) {
  return quenmar::tools::WriteExampleFile(argc, argv, "make_example_ieee695",
                                          quenmar::testing::ExampleIeee695Image());
}
