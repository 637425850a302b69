// The input file as a read-only view of a file mapping.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "platform/mapped_file.h"

namespace quenmar::platform {

bool MappedFile::Map(const std::string& path) {
  Release();
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  HANDLE mapping = nullptr;
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= SIZE_MAX) {
    mapping = ::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  ::CloseHandle(file);  // the mapping keeps the file
  if (!mapping) return false;
  void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    ::CloseHandle(mapping);
    return false;
  }
  handle_ = mapping;
  base_ = static_cast<const std::uint8_t*>(view);
  size_ = static_cast<std::size_t>(size.QuadPart);
  return true;
}

void MappedFile::Release() {
  if (base_) ::UnmapViewOfFile(base_);
  if (handle_) ::CloseHandle(handle_);
  base_ = nullptr;
  handle_ = nullptr;
  size_ = 0;
}

}  // namespace quenmar::platform
