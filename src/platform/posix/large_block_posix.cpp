// Large blocks as anonymous private mappings, marked for transparent huge
// pages (a hint: without them the block still works in small pages). A huge
// page covers only an aligned 2 MB of the address space, so blocks of that
// size and more start on such a boundary: mapped with room to spare, and
// the spare parts before and after given back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/large_block.h"

namespace quenmar::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* MapAligned(std::size_t bytes) {
  const std::size_t padded = bytes + kHugePage;
  void* area = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  const std::size_t head = aligned - start;
  if (head != 0) ::munmap(area, head);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t kept = (bytes + page - 1) / page * page;
  if (padded - head > kept) ::munmap(reinterpret_cast<void*>(aligned + kept), padded - head - kept);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* MapLargeBlock(std::size_t bytes) {
  void* area = nullptr;
  if (bytes >= kHugePage) {
    area = MapAligned(bytes);
  } else {
    area = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) area = nullptr;
  }
  if (area == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(area, bytes, MADV_HUGEPAGE);
#endif
  return area;
}

void UnmapLargeBlock(void* base, std::size_t bytes) {
  if (base) ::munmap(base, bytes);
}

}  // namespace quenmar::platform
