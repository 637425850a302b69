// Large blocks as reserved and committed virtual memory (zero pages, backed
// as they are touched); large pages there need a privilege, so none are asked.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/large_block.h"

namespace quenmar::platform {

void* MapLargeBlock(std::size_t bytes) {
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapLargeBlock(void* base, std::size_t) {
  if (base) ::VirtualFree(base, 0, MEM_RELEASE);
}

}  // namespace quenmar::platform
