#pragma once
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace quenmar {

/// Reads a text file back line by line the way Windows text mode hands lines
/// to a 256-byte line buffer: CR LF arrives as "\n" (a bare LF as well), and
/// a line of more than 255 characters arrives as several pieces.
class TextModeLineReader {
 public:
  static constexpr std::size_t kMaxLineChars = 255;

  /// Reads from `file`, which stays owned by the caller.
  explicit TextModeLineReader(std::FILE* file) : file_(file), buffer_(1 << 16) {}

  /// The next line with its "\n" (when it had one), seen as C text: it ends
  /// at its first zero byte. False at the end of the file. `line` views the
  /// reader's line buffer and stays valid until the next call.
  bool Next(std::string_view& line);

 private:
  int Peek();
  bool Fill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::array<char, kMaxLineChars> line_{};
};

}  // namespace quenmar
