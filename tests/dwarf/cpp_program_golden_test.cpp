// Our own C++ program (tools/foreign-fixtures/router.cpp, GCC 12 for SH,
// -O0, DWARF 4) converted whole: its symbol and member files are compared
// byte for byte with files kept under tests/golden/. They hold what a GCC
// C++ unit gives the viewer: classes with their own members and their bases,
// qualified names, references and `this` as pointers. Set
// QUENMAR_UPDATE_GOLDEN=1 to rewrite them from this build's output (then
// check the differences against llvm-dwarfdump --debug-info before
// committing them).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/golden_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

const std::string kProgram = "router_sh_gcc_O0_dwarf4_le";

std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(QUENMAR_SOURCE_DIR) + "/tests/fixtures/programs/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(CppProgramGolden, SymbolAndMemberFilesEqualTheGoldenFiles) {
  const std::string elf = FixtureBytes(kProgram + ".elf");
  ASSERT_FALSE(elf.empty()) << "no fixture " << kProgram;
  testing::TempDir dir;
  dir.Write(kProgram + ".elf", elf);
  const testing::ProcessResult result =
      testing::RunQuenmar({kProgram + ".elf", "-o", kProgram}, dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* extension : {".SYM", ".MEB"}) {
    testing::ExpectGoldenFile(testing::WithPlainProgramName(dir.Read(kProgram + extension)),
                              kProgram + extension);
  }
}

}  // namespace
}  // namespace quenmar
