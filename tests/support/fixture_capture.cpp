#include "support/fixture_capture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quenmar::testing {
namespace {

std::uint64_t ContentHash(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
  return hash;
}

// Names that reach a command line unquoted on every platform; others are
// stored under a neutral name with their extension.
std::string PortableName(const std::string& name) {
  const std::string base = std::filesystem::path(name).filename().string();
  const bool plain = !base.empty() && base.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") == std::string::npos;
  if (plain) return base;
  return "input" + std::filesystem::path(base).extension().string();
}

}  // namespace

void CaptureFixture(const std::string& name, std::string_view bytes) {
  const char* root = std::getenv("QUENMAR_FIXTURE_DIR");
  if (!root || !*root || bytes.empty()) return;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(ContentHash(bytes)));
  const std::filesystem::path folder = std::filesystem::path(root) / hash;
  std::error_code error;
  // The first test to build these bytes keeps them (tests may run in parallel).
  if (!std::filesystem::create_directories(folder, error)) return;
  std::ofstream out(folder / PortableName(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CaptureFixture(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  CaptureFixture(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace quenmar::testing
