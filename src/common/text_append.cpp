/*
 * Writes numbers as text by counting the digits first and then filling them in from the last one
 * backwards. PutHex and PutDecimalDigits write at a bare pointer without a room check, so their
 * callers provide the space: LineEntryRow by the size of its array, TextLine by comparing the
 * length with what is left of its line.
 */
#include "common/text_append.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quenmar {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "00" to "FF".
constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    pairs[2 * byte] = kHexDigits[byte >> 4];
    pairs[2 * byte + 1] = kHexDigits[byte & 0xF];
  }
  return pairs;
}();

// "00" to "99": two decimal digits per division.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

int HexDigitCount(std::uint32_t value) {
  // Four bits make a digit, rounded up: 0x1F has 5 bits, and (5 + 3) / 4 is 2. Zero has no bits,
  // so its one digit is a case of its own.
  return value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
}

// From the bit width: 1233 / 4096 is just above log10(2).
int DecimalDigitCount(std::uint32_t value) {
  // The guess is the digit count or one less. 999 and 1000 are both 10 bits wide and guess 3; only
  // 1000 reaches kPowersOfTen[3], so it gets 4. The "| 1" gives zero one digit.
  const int guess = (std::bit_width(value | 1) * 1233) >> 12;
  return guess + ((value | 1) >= kPowersOfTen[guess] ? 1 : 0);
}

}  // namespace

// Two hexadecimal digits per byte, from the last byte up.
char* PutHex(char* out, std::uint32_t value, int min_digits) {
  const int digits = HexDigitCount(value);
  for (int i = digits; i < min_digits; ++i) *out++ = '0';
  char* const end = out + digits;
  char* p = end;
  for (; p - out >= 2; value >>= 8) {
    p -= 2;
    std::memcpy(p, &kHexPairs[2 * (value & 0xFF)], 2);
  }
  // An odd count leaves one digit over: 0xABC stores "BC" as a pair, then "A" here.
  if (p != out) *--p = kHexDigits[value & 0xF];
  return end;
}

char* PutDecimalDigits(char* out, std::uint32_t value) {
  char* const end = out + DecimalDigitCount(value);
  char* p = end;
  // 12345 stores "45", then "23", and leaves 1 for the code after the loop.
  for (; value >= 100; value /= 100) {
    const std::uint32_t pair = 2 * (value % 100);
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (value >= 10) {
    *--p = kDigitPairs[2 * value + 1];
    *--p = kDigitPairs[2 * value];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return end;
}

// Address 0x1000 and number 42 give "0x00001000", one fixed blank, three of padding and "42". A
// ten-digit number makes the longest row, 24 characters with mark and line end, within the 32 of
// the array.
LineEntryRow::LineEntryRow(std::string_view mark, std::uint32_t address, std::uint32_t number) {
  char* out = chars_;
  if (!mark.empty()) *out++ = mark.front();
  *out++ = '0';
  *out++ = 'x';
  out = PutHex(out, address, 8);
  *out++ = ' ';
  for (int i = DecimalDigitCount(number); i < 5; ++i) *out++ = ' ';
  out = PutDecimal(out, number);
  *out++ = '\r';
  *out++ = '\n';
  size_ = static_cast<std::size_t>(out - chars_);
}

// The digits go straight into the line while it has room for all of them;
// near the limit they are made apart and cut with the rest of the line.
TextLine& TextLine::Hex(std::uint32_t value, int min_digits) {
  const auto length = static_cast<std::size_t>(std::max(HexDigitCount(value), min_digits));
  // size_ never passes kMaxChars, so the subtraction cannot wrap.
  if (length <= kMaxChars - size_) {
    size_ = static_cast<std::size_t>(PutHex(chars_ + size_, value, min_digits) - chars_);
    return *this;
  }
  // With three characters left, 0x1F at eight digits stores three of its six zeros and loses the
  // rest.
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
  // With one character left the sign takes it and the digits are all cut.
  Char('-');
  return Unsigned(0u - static_cast<std::uint32_t>(value));
}

}  // namespace quenmar
