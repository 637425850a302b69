#include "common/text_append.h"

#include <algorithm>
#include <bit>

namespace quenmar {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexDigitCount(std::uint32_t value) {
  return value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
}

int DecimalDigitCount(std::uint32_t value) {
  int count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

}  // namespace

char* PutHex(char* out, std::uint32_t value, int min_digits) {
  const int digits = HexDigitCount(value);
  for (int i = digits; i < min_digits; ++i) *out++ = '0';
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    *out++ = kHexDigits[(value >> shift) & 0xF];
  }
  return out;
}

char* PutDecimal(char* out, std::uint32_t value) {
  char* const end = out + DecimalDigitCount(value);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

// The digits go straight into the line while it has room for all of them;
// near the limit they are made apart and cut with the rest of the line.
TextLine& TextLine::Hex(std::uint32_t value, int min_digits) {
  const auto length = static_cast<std::size_t>(std::max(HexDigitCount(value), min_digits));
  if (length <= kMaxChars - size_) {
    size_ = static_cast<std::size_t>(PutHex(chars_ + size_, value, min_digits) - chars_);
    return *this;
  }
  for (int i = HexDigitCount(value); i < min_digits && size_ < kMaxChars; ++i) Char('0');
  char digits[8];
  const char* const end = PutHex(digits, value, 1);
  return Text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

TextLine& TextLine::Unsigned(std::uint32_t value, int width) {
  const int digits = DecimalDigitCount(value);
  const auto length = static_cast<std::size_t>(std::max(digits, width));
  if (length <= kMaxChars - size_) {
    for (int i = digits; i < width; ++i) chars_[size_++] = ' ';
    size_ = static_cast<std::size_t>(PutDecimal(chars_ + size_, value) - chars_);
    return *this;
  }
  for (int i = digits; i < width && size_ < kMaxChars; ++i) Char(' ');
  char text[10];
  const char* const end = PutDecimal(text, value);
  return Text(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// The magnitude is taken in unsigned arithmetic, so INT32_MIN has one too.
TextLine& TextLine::Signed(std::int32_t value) {
  if (value >= 0) return Unsigned(static_cast<std::uint32_t>(value));
  Char('-');
  return Unsigned(0u - static_cast<std::uint32_t>(value));
}

}  // namespace quenmar
