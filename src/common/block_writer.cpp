#include "common/block_writer.h"

#include <system_error>
#include <utility>

namespace quenmar {

BlockWriter::BlockWriter(std::FILE* file) : file_(file) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the file is written in order by its owner.
  }
}

BlockWriter::~BlockWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BlockWriter::Hand(std::string& block, std::size_t used) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (waiting_.size() != block.size()) waiting_.resize(block.size());
  std::swap(waiting_, block);
  waiting_used_ = used;
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
}

bool BlockWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return !failed_;
}

bool BlockWriter::ok() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return !failed_;
}

// Writes each block outside the lock; after a failure the blocks are only
// taken, not written.
void BlockWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    const bool write = !failed_;
    lock.unlock();
    const bool written =
        !write || std::fwrite(waiting_.data(), 1, waiting_used_, file_) == waiting_used_;
    lock.lock();
    if (!written) failed_ = true;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace quenmar
