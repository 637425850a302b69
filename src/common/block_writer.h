#pragma once
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace quenmar {

/// Writes the blocks of one disk file on a thread of its own, so that the
/// converter fills the next block while the system copies the last one: the
/// symbol file of a large ELF run is hundreds of megabytes, and the walk
/// need not stand still while the system takes them. One block waits at
/// most; a converter that gets ahead waits for the write of the one before.
///
/// The first failed write is remembered, and no later block is written, so
/// the file keeps the bytes that reached it before the failure.
class BlockWriter {
 public:
  /// Starts the thread; `started()` is false when the system gives none.
  explicit BlockWriter(std::FILE* file);
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  bool started() const { return thread_.joinable(); }
  /// Hands over the first `used` bytes of `block` to be written, and gives
  /// back in `block` a buffer of the same size to fill next.
  void Hand(std::string& block, std::size_t used);
  /// Waits until every block handed over is written; false once a write failed.
  bool Drain();
  /// False once a write failed (as of the last block written).
  bool ok() const;

 private:
  void Run();

  std::FILE* file_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string waiting_;       // the block handed over, while it waits or is written
  std::size_t waiting_used_ = 0;
  bool busy_ = false;         // a block waits or is being written
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace quenmar
