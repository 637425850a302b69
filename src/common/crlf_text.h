#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/text_append.h"

namespace quenmar {

/// A block of lines built in place with their CR LF line ends, as the output
/// files store them, and handed over in one piece: the record writers make
/// millions of short lines, and one hand-over per record costs less than one
/// per line. A block holds kCapacity bytes; what goes past that is dropped
/// (the longest record, with all 48 location rows, needs about 5 KB).
class CrLfText {
 public:
  static constexpr std::size_t kCapacity = 16384;

  CrLfText() = default;
  CrLfText(const CrLfText&) = delete;
  CrLfText& operator=(const CrLfText&) = delete;

  /// Text of any bytes: each "\n" in it is stored as CR LF.
  CrLfText& Text(std::string_view text) {
    // Names seldom hold a line feed: those without one are copied whole.
    if (text.size() <= Room() / 2 && !HoldsLineFeed(text)) return Plain(text);
    if (text.size() > Room() / 2) text = text.substr(0, Room() / 2);
    for (const char c : text) {
      if (c == '\n') chars_[size_++] = '\r';
      chars_[size_++] = c;
    }
    return *this;
  }
  /// "%s": C text, up to its first zero byte.
  CrLfText& CText(const char* text) { return Text(std::string_view(text, std::strlen(text))); }
  /// A fixed part of a format, known to hold no line feed.
  /// Where it fits, the whole text is copied at once: a literal's length is
  /// then known where it is written, and the copy is a few moves.
  CrLfText& Plain(std::string_view text) {
    if (text.size() > Room()) return PlainCut(text);
    if (!text.empty()) std::memcpy(chars_ + size_, text.data(), text.size());  // a view may be null
    size_ += text.size();
    return *this;
  }
  CrLfText& Char(char c) {
    if (size_ < kCapacity) chars_[size_++] = c;
    return *this;
  }
  /// "%X".
  CrLfText& Hex(std::uint32_t value) {
    if (Room() >= 8) size_ = static_cast<std::size_t>(PutHex(chars_ + size_, value, 1) - chars_);
    return *this;
  }
  /// "%d".
  CrLfText& Signed(std::int32_t value) {
    if (Room() < 11) return *this;
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
      chars_[size_++] = '-';
      magnitude = 0u - magnitude;  // INT32_MIN too, in unsigned arithmetic
    }
    size_ = static_cast<std::size_t>(PutDecimal(chars_ + size_, magnitude) - chars_);
    return *this;
  }
  /// The line end, CR LF.
  CrLfText& EndLine() { return Plain("\r\n"); }

  std::string_view view() const { return {chars_, size_}; }

  /// A writer that has made sure of room for a whole line (`HasRoom`) puts
  /// its bytes through `cursor()` without a check per piece and then ends
  /// the text where it stopped (`SetEnd`): the appenders above each check
  /// and move the size apart.
  bool HasRoom(std::size_t bytes) const { return bytes <= Room(); }
  char* cursor() { return chars_ + size_; }
  void SetEnd(const char* end) { size_ = static_cast<std::size_t>(end - chars_); }

 private:
  // Most texts are short names: a loop over them costs less than a call.
  static bool HoldsLineFeed(std::string_view text) {
    if (text.size() > 32) return std::memchr(text.data(), '\n', text.size()) != nullptr;
    for (const char c : text) {
      if (c == '\n') return true;
    }
    return false;
  }
  std::size_t Room() const { return kCapacity - size_; }
  CrLfText& PlainCut(std::string_view text) {
    std::memcpy(chars_ + size_, text.data(), Room());
    size_ = kCapacity;
    return *this;
  }

  char chars_[kCapacity];  // only the first size_ are set
  std::size_t size_ = 0;
};

}  // namespace quenmar
