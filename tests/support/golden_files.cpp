/*
 * Checks a test's whole output against a stored file, always reading that file from disk. In
 * update mode the output is written first, so the comparison then verifies the write itself.
 */
#include "support/golden_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace quenmar::testing {
namespace {

bool UpdatingGolden() {
  const char* value = std::getenv("QUENMAR_UPDATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << path;
}

}  // namespace

std::string WithPlainProgramName(std::string text) {
  const std::string built = std::string("/usage: ") + QUENMAR_EXE + " ";
  // The surrounding "/usage: " and space limit the match to the echo line; just the first match is
  // replaced, and text without one returns unchanged.
  const std::size_t at = text.find(built);
  if (at != std::string::npos) text.replace(at, built.size(), "/usage: quenmar ");
  return text;
}

void ExpectGoldenFile(const std::string& actual, const std::string& name) {
  const std::string path = std::string(QUENMAR_SOURCE_DIR) + "/tests/golden/" + name;
  if (UpdatingGolden()) WriteBytes(path, actual);
  EXPECT_EQ(actual, ReadFileBytes(path)) << path;
}

}  // namespace quenmar::testing
