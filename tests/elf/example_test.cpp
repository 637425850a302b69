// The example ELF file shipped in examples/ is the builder's RX image and
// converts with the quick start's switches.
#include <gtest/gtest.h>

#include <string>

#include "elf/elf_file.h"
#include "support/elf_example.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

const std::string kExamplePath = std::string(QUENMAR_SOURCE_DIR) + "/examples/example.elf.abs";

TEST(ElfExample, ShippedFileIsTheBuilderImage) {
  // Regenerate with build/tools/make_example_elf when the example changes on purpose.
  EXPECT_EQ(testing::ReadFileBytes(kExamplePath), testing::ExampleElfString(elf::kMachineRx));
}

TEST(ElfExample, ConvertsWithSymbolsLinesMembersAndSRecords) {
  testing::TempDir dir;
  const auto result = testing::RunQuenmar({"-a", kExamplePath, "-o", dir.File("example")},
                                          dir.path());
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("complete symbols="), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("complete symbols=0 "), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find(" lines=0\n"), std::string::npos) << result.output;
  EXPECT_NE(dir.Read("example.SYM").find(testing::Crlf("+ name[read_sensor]\n")),
            std::string::npos);
  EXPECT_NE(dir.Read("example.MEB").find(testing::Crlf("+ name[next]\n")), std::string::npos);
  EXPECT_NE(dir.Read("example.LIN").find("sensor.c"), std::string::npos);
  // .text from 0x1000 and .data from 0x2000 as S1 records, entry 0x1000 in S9.
  const std::string mot = dir.Read("example.mot");
  EXPECT_EQ(mot.rfind(testing::Crlf("S9031000EC\n")), mot.size() - 12) << mot;
  EXPECT_NE(mot.find("S1131000"), std::string::npos) << mot;
  EXPECT_NE(mot.find("S1132000"), std::string::npos) << mot;
}

}  // namespace
}  // namespace quenmar
