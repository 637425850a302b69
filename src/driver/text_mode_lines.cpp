#include "driver/text_mode_lines.h"

namespace quenmar {

bool TextModeLineReader::Fill() {
  if (pos_ < end_) return true;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return end_ > 0;
}

int TextModeLineReader::Get() {
  if (!Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

int TextModeLineReader::Peek() {
  if (!Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextModeLineReader::Next(std::string& line) {
  line.clear();
  bool read_any = false;
  while (line.size() < kMaxLineChars) {
    int c = Get();
    if (c == EOF) break;
    read_any = true;
    if (c == '\r' && Peek() == '\n') c = Get();  // CR LF is one "\n" in text mode
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  // The line buffer is C text: whatever follows a zero byte is not seen.
  const std::size_t zero = line.find('\0');
  if (zero != std::string::npos) line.resize(zero);
  return read_any;
}

}  // namespace quenmar
