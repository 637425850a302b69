#pragma once
#include <functional>
#include <thread>

namespace quenmar {

/// A part of the run that works on a thread of its own beside the walk, or,
/// when the system gives no thread, in order when the run asks for its end.
/// The work must touch nothing the rest of the run touches until Finish.
class BesideThread {
 public:
  explicit BesideThread(std::function<void()> work);
  ~BesideThread();  // waits for the thread
  BesideThread(const BesideThread&) = delete;
  BesideThread& operator=(const BesideThread&) = delete;

  /// Waits until the work is done (does it here when it had no thread).
  void Finish();

 private:
  std::function<void()> work_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace quenmar
