#pragma once
#include <cstddef>
#include <cstdint>

namespace quenmar::platform {

/// A large zero-initialised memory area that is committed only as it is
/// touched: the member scratch store of an ELF run.
class ScratchStore {
 public:
  ScratchStore() = default;
  ~ScratchStore() { Release(); }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

  /// Creates and maps the area; false (and no base) when that fails.
  bool Create(std::size_t bytes);
  /// Unmaps and closes the area when it exists.
  void Release();
  void* base() const { return base_; }
  std::size_t size() const { return size_; }

 private:
  void* base_ = nullptr;
  void* handle_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quenmar::platform
