// The member scratch store as an anonymous private mapping: zero pages,
// committed only when touched.
#include <sys/mman.h>

#include "platform/scratch_store.h"

namespace quenmar::platform {

bool ScratchStore::Create(std::size_t bytes) {
  Release();
  void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
  ::madvise(area, bytes, MADV_HUGEPAGE);  // fewer first touches as the store fills
#endif
  base_ = area;
  size_ = bytes;
  return true;
}

void ScratchStore::Release() {
  if (base_) munmap(base_, size_);
  base_ = nullptr;
  size_ = 0;
}

}  // namespace quenmar::platform
