// Writes the example SYSROF file of the quick start:
//   make_example_sysrof examples/example.sysrof.abs
#include <string_view>

#include "example_file.h"
#include "support/sysrof_builder.h"

int main(int argc, char** argv) {
  const auto bytes = quenmar::testing::BuildExampleSysrof();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return quenmar::tools::WriteExampleFile(argc, argv, "make_example_sysrof", text);
}
