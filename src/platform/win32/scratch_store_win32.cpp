// The member scratch store as the paging-file backed mapping
// "MemberSymbolForBrelt": zero pages, committed only when touched.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "platform/scratch_store.h"

namespace quenmar::platform {
namespace {

HANDLE CreatePagingFileMapping(std::size_t bytes, const char* name) {
  const std::uint64_t size = bytes;
  return ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                              static_cast<DWORD>(size >> 32),
                              static_cast<DWORD>(size & 0xFFFFFFFFu), name);
}

}  // namespace

bool ScratchStore::Create(std::size_t bytes) {
  Release();
  HANDLE mapping = CreatePagingFileMapping(bytes, "MemberSymbolForBrelt");
  if (mapping && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another conversion running at the same time owns the named store: sharing
    // it would mix both runs' members and the area would not start zero. This
    // run takes a private mapping of its own instead.
    ::CloseHandle(mapping);
    mapping = CreatePagingFileMapping(bytes, nullptr);
  }
  if (!mapping) return false;
  void* area = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes);
  if (!area) {
    ::CloseHandle(mapping);
    return false;
  }
  handle_ = mapping;
  base_ = area;
  size_ = bytes;
  return true;
}

void ScratchStore::Release() {
  if (base_) ::UnmapViewOfFile(base_);
  if (handle_) ::CloseHandle(handle_);
  base_ = nullptr;
  handle_ = nullptr;
  size_ = 0;
}

}  // namespace quenmar::platform
