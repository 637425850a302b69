/*
 * Gives tests a private directory and byte-exact file access. The constructor claims a new,
 * randomly named directory, the members reach files inside it by name, and the destructor deletes
 * the whole tree. Reads and writes are binary, so line ends pass through unchanged.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/fixture_capture.h"

namespace quenmar::testing {

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    const auto candidate = base / ("quenmar-test-" + std::to_string(random()));
    // A name already taken makes create_directory return false, and the loop draws another number;
    // other failures throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  // The error_code form reports failures instead of throwing; an exception leaving a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

std::string TempDir::Read(const std::string& name) const { return ReadFileBytes(File(name)); }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  CaptureFixture(name, bytes);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();  // whole buffers, not a character at a time
  return bytes.str();
}

std::string CorpusDir() {
#ifdef QUENMAR_CORPUS_DIR
  if (std::filesystem::is_directory(QUENMAR_CORPUS_DIR)) return QUENMAR_CORPUS_DIR;
#endif
  return "";
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // An existing CR is kept as well: "a\r\n" becomes "a\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace quenmar::testing
