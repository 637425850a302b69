#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quenmar::platform {

/// A regular file mapped read-only, as the input object file is read: the
/// pages come straight from the file cache, without a copy and without the
/// first touch of as much fresh memory, which costs more than the reading.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Release(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  /// Maps the whole file at `path`; false, with nothing mapped, when it cannot
  /// be opened, is not a regular file, is empty, or cannot be mapped.
  bool Map(const std::string& path);
  /// Unmaps the file when one is mapped.
  void Release();
  std::span<const std::uint8_t> bytes() const { return {base_, size_}; }

 private:
  const std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  void* handle_ = nullptr;
};

}  // namespace quenmar::platform
