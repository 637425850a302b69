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
// line end itself is looked at on its own.
bool TextModeLineReader::Next(std::string_view& line) {
  std::size_t size = 0;
  bool read_any = false;
  while (size < kMaxLineChars && Fill()) {
    read_any = true;
    const char* const from = buffer_.data() + pos_;
    const std::size_t room = std::min(end_ - pos_, kMaxLineChars - size);
    std::size_t run = 0;
    while (run < room && from[run] != '\n' && from[run] != '\r') ++run;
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
  // The line buffer is C text: whatever follows a zero byte is not seen.
  const auto* zero = static_cast<const char*>(std::memchr(line_.data(), '\0', size));
  if (zero != nullptr) size = static_cast<std::size_t>(zero - line_.data());
  line = std::string_view(line_.data(), size);
  return read_any;
}

}  // namespace quenmar
