#include "driver/beside_thread.h"

#include <system_error>
#include <utility>

namespace quenmar {

BesideThread::BesideThread(std::function<void()> work) : work_(std::move(work)) {
  try {
    thread_ = std::thread([this] {
      work_();
      done_ = true;
    });
  } catch (const std::system_error&) {
    // No thread to be had: Finish does the work in order.
  }
}

BesideThread::~BesideThread() {
  if (thread_.joinable()) thread_.join();
}

void BesideThread::Finish() {
  if (thread_.joinable()) {
    thread_.join();
  } else if (!done_) {
    work_();
    done_ = true;
  }
}

}  // namespace quenmar
