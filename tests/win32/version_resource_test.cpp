// Quenmar.exe carries a version resource with the project's version, as
// Explorer and installers read it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenmar {
namespace {

std::vector<char> VersionResource() {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(QUENMAR_EXE, &ignored);
  std::vector<char> data(size);
  if (size == 0 || !::GetFileVersionInfoA(QUENMAR_EXE, 0, size, data.data())) data.clear();
  return data;
}

std::string StringValue(std::vector<char>& data, const std::string& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::string query = "\\StringFileInfo\\040904B0\\" + name;
  if (!::VerQueryValueA(data.data(), query.c_str(), &value, &length) || length == 0) return {};
  return std::string(static_cast<const char*>(value));
}

TEST(VersionResource, NamesTheProgramAndItsVersion) {
  std::vector<char> data = VersionResource();
  ASSERT_FALSE(data.empty()) << "no version resource in " << QUENMAR_EXE;
  EXPECT_EQ(StringValue(data, "ProductVersion"), QUENMAR_PROJECT_VERSION);
  EXPECT_EQ(StringValue(data, "FileVersion"), QUENMAR_PROJECT_VERSION);
  EXPECT_EQ(StringValue(data, "OriginalFilename"), "Quenmar.exe");

  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(data.data(), "\\", &fixed, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  const std::string numbers = std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(info->dwFileVersionLS));
  EXPECT_EQ(numbers, QUENMAR_PROJECT_VERSION);
}

}  // namespace
}  // namespace quenmar
