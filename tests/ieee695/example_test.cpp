// The example file shipped in examples/ is the builder's image and converts.
#include <gtest/gtest.h>

#include <string>

#include "support/ieee695_example.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

const std::string kExamplePath = std::string(QUENMAR_SOURCE_DIR) + "/examples/example.ieee695.x30";

TEST(IeeeExample, ShippedFileIsTheBuilderImage) {
  // Regenerate with the builder when the example changes on purpose.
  EXPECT_EQ(testing::ReadFileBytes(kExamplePath), testing::ExampleIeee695Image());
}

TEST(IeeeExample, Converts) {
  testing::TempDir dir;
  const auto result = testing::RunQuenmar({kExamplePath, "-o", dir.File("blink")}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("complete symbols=10 lines=6\n"), std::string::npos);
  EXPECT_NE(dir.Read("blink.LIN").find(testing::Crlf("+****  blink.c\n+0x00004070     8\n")),
            std::string::npos);
}

}  // namespace
}  // namespace quenmar
