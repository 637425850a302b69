#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/large_block.h"

namespace quenmar {

/// Large blocks whose bytes made by resize() stay as the system gave them
/// (zero, for a large block): the file is read straight over them, so
/// filling them first would only touch every page once more.
template <class T>
class ReadTargetAllocator : public platform::LargeBlockAllocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = ReadTargetAllocator<U>;
  };
  ReadTargetAllocator() = default;
  template <class U>
  ReadTargetAllocator(const ReadTargetAllocator<U>&) {}  // NOLINT: rebinding

  template <class U>
  void construct(U* at) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

/// The whole input file, read into memory at the start of a run: the run may
/// write over the file (an output named like the input), and what it reads
/// stays the bytes the file held. The bytes live in large blocks, as the
/// first touch of fresh memory in small pages costs more than the reading.
class InputImage {
 public:
  /// Reads the file at `path`, trying the open once more when the first
  /// fails. False when both opens fail, the file cannot be read, or it is
  /// empty.
  bool Load(const std::string& path);
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t, ReadTargetAllocator<std::uint8_t>> bytes_;
};

}  // namespace quenmar
