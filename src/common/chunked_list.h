#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/large_block.h"

namespace quenmar {

/// A list that grows by whole chunks of large-block memory. Its elements
/// never move: growing copies nothing and touches each page once, where a
/// vector doubling into fresh memory touches the pages of every size it
/// passes through (the line groups of a large file run to tens of megabytes).
template <class T, std::size_t kChunkElements = 65536>
class ChunkedList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  ChunkedList() = default;
  ~ChunkedList() {
    for (T* chunk : chunks_) allocator_.deallocate(chunk, kChunkElements);
  }
  ChunkedList(const ChunkedList&) = delete;
  ChunkedList& operator=(const ChunkedList&) = delete;

  void push_back(const T& value) {
    if (size_ == chunks_.size() * kChunkElements) {
      chunks_.push_back(allocator_.allocate(kChunkElements));
    }
    ::new (static_cast<void*>(&(*this)[size_])) T(value);
    ++size_;
  }
  T& operator[](std::size_t i) { return chunks_[i / kChunkElements][i % kChunkElements]; }
  const T& operator[](std::size_t i) const {
    return chunks_[i / kChunkElements][i % kChunkElements];
  }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Empties the list and keeps its chunks for the elements to come.
  void clear() { size_ = 0; }

 private:
  platform::LargeBlockAllocator<T> allocator_;
  std::vector<T*> chunks_;
  std::size_t size_ = 0;
};

}  // namespace quenmar
