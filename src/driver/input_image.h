#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/large_block.h"
#include "platform/mapped_file.h"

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

/// The whole input file in memory for the run: the file mapped where the
/// system allows it, else read. A run may write over its input (an output
/// named like the input); such an input is always read, so what the run
/// reads stays the bytes the file held. Read bytes live in large blocks, as
/// the first touch of fresh memory in small pages costs more than the
/// reading.
class InputImage {
 public:
  /// Maps or reads the file at `path`; `written_paths` are the files the run
  /// will write. A read tries the open once more when the first fails.
  /// False when both opens fail, the file cannot be read, or it is empty.
  bool Load(const std::string& path, const std::vector<std::string>& written_paths = {});
  /// Why the last Load failed: the system's error number, or 0 for a file
  /// that was read and held no byte.
  int load_error() const { return load_error_; }
  std::span<const std::uint8_t> bytes() const {
    return mapped_ ? mapping_.bytes() : std::span<const std::uint8_t>(bytes_);
  }
  /// True when the bytes are the mapped file.
  bool mapped() const { return mapped_; }

 private:
  platform::MappedFile mapping_;
  bool mapped_ = false;
  int load_error_ = 0;
  std::vector<std::uint8_t, ReadTargetAllocator<std::uint8_t>> bytes_;
};

}  // namespace quenmar
