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

// The characters up to the next CR or LF are copied as one run; only the
// line end itself is looked at on its own. The line buffer is C text: a zero
// byte ends what is seen of the line, though the line is still read to its end.
bool TextModeLineReader::Next(std::string_view& line) {
  std::size_t size = 0;
  std::size_t seen = kMaxLineChars;  // where the first zero byte stands
  bool read_any = false;
  while (size < kMaxLineChars && Fill()) {
    read_any = true;
    const char* const from = buffer_.data() + pos_;
    const std::size_t room = std::min(end_ - pos_, kMaxLineChars - size);
    std::size_t run = 0;
    for (; run < room; ++run) {
      const char c = from[run];
      if (static_cast<unsigned char>(c) > '\r') continue;  // the common case: no control byte
      if (c == '\n' || c == '\r') break;
      if (c == '\0') seen = std::min(seen, size + run);
    }
    std::memcpy(line_.data() + size, from, run);
    size += run;
    pos_ += run;
    if (run == room) continue;  // the buffer or the line is full
    char c = buffer_[pos_++];
    if (c == '\r' && Peek() == '\n') {  // CR LF is one "\n" in text mode
      c = '\n';
      ++pos_;
    }
    line_[size++] = c;
    if (c == '\n') break;
  }
  line = std::string_view(line_.data(), std::min(size, seen));
  return read_any;
}

}  // namespace quenmar
