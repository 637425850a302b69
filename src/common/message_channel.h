#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end_slot.h"

namespace quenmar {

/// Delivers every user message: to standard output, or, when a front-end
/// started the converter with -adef, into the one-message slot of the shared
/// mapping that the front-end empties.
class MessageChannel {
 public:
  /// Messages in console mode go to `console` (standard output by default).
  explicit MessageChannel(std::FILE* console = stdout) : console_(console) {}
  /// Console messages are collected in `capture` instead of a stream (tests).
  explicit MessageChannel(std::string* capture) : capture_(capture) {}
  /// Messages are held, one text each, for a channel of the same run to
  /// deliver later in their place among its own (a walk ahead of the
  /// writer's thread).
  explicit MessageChannel(std::vector<std::string>* held) : held_(held) {}

  /// Opens the front-end channel; true when it is open.
  bool Open();
  /// Delivers one text unchanged (a "%" in it is an ordinary character).
  void PutMessage(std::string_view text);
  /// Closes the handles; later messages go to the console.
  void Close();
  bool front_end() const { return front_end_; }

  // The protocol's numbers.
  static constexpr int kOpenAttempts = 200;
  static constexpr int kWaitFailuresBeforeGivingUp = 3000;
  static constexpr std::size_t kSlotTextBytes = 255;

 private:
  void WriteConsole(std::string_view text);
  bool TryDeliver(std::string_view text);

  std::FILE* console_ = nullptr;
  std::string* capture_ = nullptr;
  std::vector<std::string>* held_ = nullptr;
  bool front_end_ = false;
  platform::FrontEndSlot slot_;
};

}  // namespace quenmar
