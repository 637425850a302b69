#pragma once
#include <cstddef>
#include <memory>
#include <new>

namespace quenmar::platform {

/// Zero memory straight from the system, committed as it is touched and in
/// large pages where the system offers them: the first touch of a small page
/// costs more than filling it, and the big tables and growing buffers of a
/// run would otherwise take tens of thousands of those touches. Null when
/// the system refuses.
void* MapLargeBlock(std::size_t bytes);
void UnmapLargeBlock(void* base, std::size_t bytes);

/// The allocator of the containers that grow to megabytes (the line groups
/// and their texts): blocks from 1 MB on are large blocks, smaller ones come
/// from the usual heap.
template <class T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}  // NOLINT: rebinding

  T* allocate(std::size_t count) {
    if (!IsLarge(count)) return std::allocator<T>().allocate(count);
    void* block = MapLargeBlock(count * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) {
    if (!IsLarge(count)) return std::allocator<T>().deallocate(block, count);
    UnmapLargeBlock(block, count * sizeof(T));
  }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const {
    return true;
  }

 private:
  static constexpr std::size_t kLargeBytes = std::size_t{1} << 20;
  static bool IsLarge(std::size_t count) { return count >= kLargeBytes / sizeof(T); }
};

}  // namespace quenmar::platform
