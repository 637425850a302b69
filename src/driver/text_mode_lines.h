#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace quenmar {

/// Cuts a text into lines the way Windows text mode hands them to a 256-byte
/// line buffer: CR LF arrives as "\n" (a bare LF as well), and a line of more
/// than 255 characters arrives as several pieces. The text comes in blocks
/// of any size (read from a file, or handed over while it is written); a
/// line, or a CR LF, split between two blocks arrives as if it were not.
///
/// Each line is handed to `on_line` with its "\n" (when it had one), seen as
/// C text: it ends at its first zero byte. The view lives until the call
/// returns.
class TextModeLineSplitter {
 public:
  static constexpr std::size_t kMaxLineChars = 255;

  template <class OnLine>
  void Feed(std::string_view bytes, OnLine&& on_line) {
    if (cr_waits_ && !bytes.empty()) {
      cr_waits_ = false;
      if (bytes.front() == '\n') {
        line_[size_ - 1] = '\n';
        bytes.remove_prefix(1);
        Emit(on_line);
      } else if (size_ == kMaxLineChars) {
        Emit(on_line);
      }
    }
    while (!bytes.empty()) TakeRun(bytes, on_line);
  }

  /// Every byte so far has arrived in a whole line: the next byte starts one.
  bool AtLineStart() const { return size_ == 0 && !cr_waits_; }

  /// The end of the text: a last line without a line feed arrives as well.
  template <class OnLine>
  void Finish(OnLine&& on_line) {
    cr_waits_ = false;
    if (size_ != 0) Emit(on_line);
  }

 private:
  // Copies the line's next run, up to its line feed or the buffer's end.
  // Only a CR at the end of a run needs a look at the byte after it, which
  // may be the first of the next block.
  template <class OnLine>
  void TakeRun(std::string_view& bytes, OnLine& on_line) {
    const std::size_t room = std::min(bytes.size(), kMaxLineChars - size_);
    const auto* nl = static_cast<const char*>(std::memchr(bytes.data(), '\n', room));
    const std::size_t run = nl != nullptr ? static_cast<std::size_t>(nl - bytes.data()) + 1 : room;
    std::memcpy(line_.data() + size_, bytes.data(), run);
    size_ += run;
    bytes.remove_prefix(run);
    if (nl != nullptr) {
      if (run >= 2 && line_[size_ - 2] == '\r') line_[--size_ - 1] = '\n';  // CR LF is one "\n"
      Emit(on_line);
      return;
    }
    if (line_[size_ - 1] == '\r') {
      if (bytes.empty()) {
        cr_waits_ = true;  // the next block tells whether a LF follows
        return;
      }
      if (bytes.front() == '\n') {
        line_[size_ - 1] = '\n';
        bytes.remove_prefix(1);
        Emit(on_line);
        return;
      }
    }
    if (size_ == kMaxLineChars) Emit(on_line);
  }

  template <class OnLine>
  void Emit(OnLine& on_line) {
    const auto* zero = static_cast<const char*>(std::memchr(line_.data(), '\0', size_));
    const std::size_t seen = zero != nullptr ? static_cast<std::size_t>(zero - line_.data()) : size_;
    size_ = 0;
    on_line(std::string_view(line_.data(), seen));
  }

  std::array<char, kMaxLineChars> line_{};
  std::size_t size_ = 0;
  bool cr_waits_ = false;  // the line ends in a CR that ended the last block
};

}  // namespace quenmar
