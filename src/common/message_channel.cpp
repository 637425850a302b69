#include "common/message_channel.h"

#include <algorithm>
#include <cstring>

namespace quenmar {

bool MessageChannel::Open() {
  if (!slot_.CreateMutex()) return false;
  bool opened = false;
  for (int attempt = 1; attempt <= kOpenAttempts && !opened; ++attempt) {
    opened = slot_.OpenMapping();
    if (!opened && attempt < kOpenAttempts) platform::SleepMilliseconds(1);
  }
  if (!opened || !slot_.MapView()) {
    slot_.Close();
    return false;
  }
  slot_.view()[0] = 0;  // the slot starts free
  front_end_ = true;
  return true;
}

void MessageChannel::Close() {
  slot_.Close();
  front_end_ = false;
}

void MessageChannel::ConvertConsoleToUtf8() {
  utf8_ = std::make_unique<platform::Cp932ToUtf8>();
  if (!utf8_->available()) utf8_.reset();
}

// A failed write (a closed pipe) drops the text; the run goes on.
void MessageChannel::WriteConsole(std::string_view path, std::string_view text) {
  if (capture_) {
    capture_->append(path);
    capture_->append(text);
  } else if (console_) {
    const std::string converted = utf8_ ? utf8_->Convert(text) : std::string();
    const std::string_view shown = utf8_ ? std::string_view(converted) : text;
    // An empty view may be null, which fwrite must not be given.
    if (!path.empty()) std::fwrite(path.data(), 1, path.size(), console_);
    if (!shown.empty()) std::fwrite(shown.data(), 1, shown.size(), console_);
    std::fflush(console_);
  }
}

// Copies the text into a free slot: at most 255 bytes, the rest of the first
// 255 bytes zero. An empty text leaves a zero first byte, so the slot still
// reads as free.
bool MessageChannel::TryDeliver(std::string_view text) {
  std::uint8_t* slot = slot_.view();
  if (slot[0] != 0) return false;
  const std::size_t length = std::min(text.size(), kSlotTextBytes);
  std::memcpy(slot, text.data(), length);
  std::memset(slot + length, 0, kSlotTextBytes - length);
  return true;
}

void MessageChannel::PutMessage(std::string_view text) { Deliver({}, text); }

void MessageChannel::PutPathMessage(std::string_view path, std::string_view text) {
  Deliver(path, text);
}

void MessageChannel::Deliver(std::string_view path, std::string_view text) {
  if (held_) {
    held_->push_back(std::string(path) + std::string(text));
    return;
  }
  if (!front_end_) {
    WriteConsole(path, text);
    return;
  }
  if (path.empty()) {
    DeliverToSlot(text);
  } else {
    DeliverToSlot(std::string(path) + std::string(text));
  }
}

void MessageChannel::DeliverToSlot(std::string_view text) {
  int failures = 0;
  for (;;) {
    if (slot_.WaitMutex(1)) {
      const bool delivered = TryDeliver(text);
      slot_.ReleaseMutex();
      if (delivered) return;
      platform::SleepMilliseconds(1);  // the front-end has not taken the last text yet
    } else if (++failures >= kWaitFailuresBeforeGivingUp) {
      Close();  // this text is lost; later ones go to the console
      return;
    }
  }
}

}  // namespace quenmar
