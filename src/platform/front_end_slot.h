#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quenmar::platform {

/// The operating-system side of the front-end channel: the named mutex
/// "BreltMapMutex" and the named mapping "BreltMapMessage" whose first bytes
/// are the message slot. The protocol itself lives in MessageChannel.
class FrontEndSlot {
 public:
  FrontEndSlot();
  ~FrontEndSlot();
  FrontEndSlot(const FrontEndSlot&) = delete;
  FrontEndSlot& operator=(const FrontEndSlot&) = delete;

  /// Creates or opens the mutex (not owned). False when that fails.
  bool CreateMutex();
  /// One attempt to open the existing mapping with full access.
  bool OpenMapping();
  /// Maps a view of the whole mapping. False when that fails.
  bool MapView();
  /// The mapped view (at least 256 bytes); null before MapView.
  std::uint8_t* view();
  /// Waits up to `milliseconds` for the mutex; true when it is now held.
  bool WaitMutex(unsigned milliseconds);
  void ReleaseMutex();
  /// Closes the mutex, unmaps the view and closes the mapping, in that order.
  void Close();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

/// Sleeps for about `milliseconds`, not alertable.
void SleepMilliseconds(unsigned milliseconds);

/// A monotonic millisecond tick count, as the per-unit time budget needs.
std::uint32_t TickCountMilliseconds();

}  // namespace quenmar::platform
