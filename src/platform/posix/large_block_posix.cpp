// Large blocks as anonymous private mappings, marked for transparent huge
// pages (a hint: without them the block still works in small pages).
#include <sys/mman.h>

#include "platform/large_block.h"

namespace quenmar::platform {

void* MapLargeBlock(std::size_t bytes) {
  void* area = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(area, bytes, MADV_HUGEPAGE);
#endif
  return area;
}

void UnmapLargeBlock(void* base, std::size_t bytes) {
  if (base) ::munmap(base, bytes);
}

}  // namespace quenmar::platform
