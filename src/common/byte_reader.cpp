#include "common/byte_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quenmar {

std::size_t ByteReader::ClampEnd(std::size_t start, std::size_t length) const {
  if (start >= image_.size()) return image_.size();
  // The length is compared with what remains, not added first, so a huge declared length cannot
  // wrap. With 100 bytes, start 90 and length 20 give 100.
  return start + std::min(length, image_.size() - start);
}

std::size_t ByteReader::ReadU16Near(std::uint32_t& dest, std::size_t pos) const {
  // If 0x12 is the last byte, the missing one counts as zero: big-endian gives 0x1200,
  // little-endian 0x0012.
  const std::uint32_t b0 = U8(pos), b1 = U8(pos + 1);
  const std::uint32_t value = big_endian() ? (b0 << 8) | b1 : (b1 << 8) | b0;
  dest = (dest & 0xFFFF0000u) | value;
  return pos + 2;
}

std::size_t ByteReader::ReadU32Near(std::uint32_t& dest, std::size_t pos) const {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t b = U8(pos + i);
    value |= big_endian() ? b << (8 * (3 - i)) : b << (8 * i);
  }
  dest = value;
  return pos + 4;
}

std::size_t ByteReader::ReadU64(std::uint64_t& dest, std::size_t pos) const {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t b = U8(pos + i);
    value |= big_endian() ? b << (8 * (7 - i)) : b << (8 * i);
  }
  dest = value;
  return pos + 8;
}

std::size_t ByteReader::ReadULEB128Long(std::uint32_t& dest, std::size_t pos) const {
  std::uint32_t result = 0;
  unsigned shift = 0;
  std::uint8_t byte = 0;
  do {
    if (pos >= image_.size()) break;  // a number cut off by the end of the image
    byte = image_[pos++];
    // The modulo keeps the shift defined for overlong numbers: a sixth byte, at shift 35, is
    // merged in at bit 3.
    result |= static_cast<std::uint32_t>(byte & 0x7F) << (shift % 32);
    shift += 7;
  } while (byte & 0x80);
  dest = result;
  return pos;
}

std::size_t ByteReader::ReadSLEB128Long(std::int32_t& dest, std::size_t pos) const {
  std::uint32_t result = 0;
  unsigned shift = 0;
  std::uint8_t byte = 0;
  do {
    if (pos >= image_.size()) break;
    byte = image_[pos++];
    result |= static_cast<std::uint32_t>(byte & 0x7F) << (shift % 32);
    shift += 7;
  } while (byte & 0x80);
  if (shift < 32 && (byte & 0x40)) result |= ~0u << shift;
  dest = static_cast<std::int32_t>(result);
  return pos;
}

std::string_view ByteReader::CString(std::size_t pos, std::size_t limit) const {
  const std::size_t end = std::min(limit, image_.size());
  if (pos >= end) return {};
  // Not memchr: with link-time inlining GCC 12 takes the bound for
  // possibly negative and warns, though pos < end here. Names are short:
  // eight bytes are tested at once where eight remain (on a little-endian
  // host the lowest byte flagged is the first zero byte: a flag above a
  // zero byte can come from its borrow, one below cannot).
  const auto* start = reinterpret_cast<const char*>(image_.data() + pos);
  const std::size_t room = end - pos;
  std::size_t searched = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLow = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    for (; room - searched >= 8; searched += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, start + searched, 8);
      const std::uint64_t zeros = (word - kLow) & ~word & kHigh;
      if (zeros != 0) {
        return {start, searched + static_cast<std::size_t>(std::countr_zero(zeros) / 8)};
      }
    }
  }
  const char* const zero = std::find(start + searched, start + room, '\0');
  return {start, static_cast<std::size_t>(zero - start)};
}

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t pos, std::size_t length) const {
  if (pos >= image_.size()) return {};
  return image_.subspan(pos, std::min(length, image_.size() - pos));
}

}  // namespace quenmar
