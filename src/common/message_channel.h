#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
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

  /// Console messages are converted from code page 932 to UTF-8 from now
  /// on, for a UTF-8 terminal. The front-end slot keeps the bytes.
  void ConvertConsoleToUtf8();

  /// Opens the front-end channel; true when it is open.
  bool Open();
  /// Delivers one text as it stands (a "%" in it is an ordinary character;
  /// only a UTF-8 terminal is shown it converted).
  void PutMessage(std::string_view text);
  /// Delivers `path` followed by `text` as one text. On a UTF-8 terminal
  /// only `text` is converted: a path (or a command line) is the user's own,
  /// already in the terminal's character set.
  void PutPathMessage(std::string_view path, std::string_view text);
  /// Closes the handles; later messages go to the console.
  void Close();
  bool front_end() const { return front_end_; }

  // The protocol's numbers.
  static constexpr int kOpenAttempts = 200;
  static constexpr int kWaitFailuresBeforeGivingUp = 3000;
  static constexpr std::size_t kSlotTextBytes = 255;

 private:
  void Deliver(std::string_view path, std::string_view text);
  void DeliverToSlot(std::string_view text);
  void WriteConsole(std::string_view path, std::string_view text);
  bool TryDeliver(std::string_view text);

  std::FILE* console_ = nullptr;
  std::string* capture_ = nullptr;
  std::vector<std::string>* held_ = nullptr;
  bool front_end_ = false;
  std::unique_ptr<platform::Cp932ToUtf8> utf8_;  // set for a UTF-8 terminal
  platform::FrontEndSlot slot_;
};

}  // namespace quenmar
