#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/line_work_format.h"

namespace quenmar {

/// One line of the viewer's files built in place, without printf: the
/// record, row and entry writers produce hundreds of thousands of them.
/// Each appender writes exactly what the printf conversion named in its
/// comment writes. A line holds at most 1023 characters and whatever would
/// go past that is cut, as the 1024-byte format buffer of the trace and
/// record writers cuts it.
class TextLine {
 public:
  static constexpr std::size_t kMaxChars = 1023;

  TextLine() = default;
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  /// The text as it stands (a fixed part of a format, or "%.*s").
  TextLine& Text(std::string_view text) {
    const std::size_t taken = text.size() < kMaxChars - size_ ? text.size() : kMaxChars - size_;
    if (taken != 0) std::memcpy(chars_ + size_, text.data(), taken);  // an empty view may be null
    size_ += taken;
    return *this;
  }
  /// "%s": C text, up to its first zero byte.
  TextLine& CText(const char* text) { return Text(std::string_view(text, std::strlen(text))); }
  TextLine& Char(char c) {
    if (size_ < kMaxChars) chars_[size_++] = c;
    return *this;
  }
  /// "%X" (`min_digits` 1) and "%0<min_digits>X" of an unsigned 32-bit value.
  TextLine& Hex(std::uint32_t value, int min_digits = 1);
  /// "%u" (`width` 0) and "%<width>u": decimal, blanks before it up to `width`.
  TextLine& Unsigned(std::uint32_t value, int width = 0);
  /// "%d": decimal with a minus sign when negative.
  TextLine& Signed(std::int32_t value);

  std::string_view view() const { return {chars_, size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  char chars_[kMaxChars];  // only the first size_ are set
  std::size_t size_ = 0;
};

/// One entry row of the line files, "%s0x%08lX % 5lu\n" after a mark of at
/// most one character (kEntryRowMark in the work files, none in SYSROF's;
/// "+", ">" or none in the line file), built with its CR LF line end for
/// OutputFile::WriteCrLfText: the line passes write millions of them.
class LineEntryRow {
 public:
  LineEntryRow(std::string_view mark, std::uint32_t address, std::uint32_t number);
  LineEntryRow(std::uint32_t address, std::uint32_t number)
      : LineEntryRow(std::string_view(&kEntryRowMark, 1), address, number) {}
  std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[32];  // "+0x" 8 digits, a blank, at least 5 more, CR LF
  std::size_t size_ = 0;
};

/// Writes the hexadecimal digits of `value` (upper case, at least
/// `min_digits` of them, zeros before) at `out`; returns the end. `out`
/// needs room for max(8, min_digits) characters.
char* PutHex(char* out, std::uint32_t value, int min_digits);
/// PutDecimal of a value of two digits or more.
char* PutDecimalDigits(char* out, std::uint32_t value);
/// Writes the decimal digits of `value` at `out` (room for 10); returns the end.
/// (Inline: most numbers of a record block are single digits.)
inline char* PutDecimal(char* out, std::uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  return PutDecimalDigits(out, value);
}

}  // namespace quenmar
