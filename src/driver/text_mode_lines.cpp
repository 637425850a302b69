#include "driver/text_mode_lines.h"

#include <algorithm>
#include <cstring>

namespace quenmar {

bool TextModeLineReader::Fill() {
  if (pos_ < end_) return true;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return end_ > 0;
}

int TextModeLineReader::Peek() {
  if (!Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_]);
}

// A line is copied in runs up to its line feed, found by one scan of the
// block; only a CR at the end of a run needs a look at the byte after it.
// The line buffer is C text: a zero byte ends what is seen of the line,
// though the line is still read to its end.
bool TextModeLineReader::Next(std::string_view& line) {
  std::size_t size = 0;
  bool read_any = false;
  while (size < kMaxLineChars && Fill()) {
    read_any = true;
    const char* const from = buffer_.data() + pos_;
    const std::size_t room = std::min(end_ - pos_, kMaxLineChars - size);
    const auto* nl = static_cast<const char*>(std::memchr(from, '\n', room));
    const std::size_t run = nl != nullptr ? static_cast<std::size_t>(nl - from) + 1 : room;
    std::memcpy(line_.data() + size, from, run);
    size += run;
    pos_ += run;
    if (nl != nullptr) {
      if (run >= 2 && from[run - 2] == '\r') line_[--size - 1] = '\n';  // CR LF is one "\n"
      break;
    }
    if (line_[size - 1] == '\r' && Peek() == '\n') {  // a CR LF split by the run's end
      line_[size - 1] = '\n';
      ++pos_;
      break;
    }
  }
  const auto* zero = static_cast<const char*>(std::memchr(line_.data(), '\0', size));
  if (zero != nullptr) size = static_cast<std::size_t>(zero - line_.data());
  line = std::string_view(line_.data(), size);
  return read_any;
}

}  // namespace quenmar
