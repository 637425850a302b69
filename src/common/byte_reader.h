#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quenmar {

/// The byte-order flag of a run: 2 means big-endian (the initial value, kept
/// for SYSROF); an ELF file replaces it with its EI_DATA byte, and every
/// value other than 2 reads as little-endian.
inline constexpr std::uint32_t kBigEndianFlag = 2;
inline constexpr std::uint32_t kLittleEndianFlag = 1;

/// The one bounds-checked cursor over the input image. Every converter reads
/// the image through it and never touches the bytes directly.
///
/// Positions are offsets into the image. A read past the end of the image
/// gives 0 for the bytes that are not there, moves over a fixed-width field's
/// whole width (so loops over declared lengths end) but stops a LEB128 number
/// or a string at the end, and leaves no mark in the reader. Readers that can
/// fail compare the position they reached with the end of their area and say
/// so in what they return. The reader holds nothing that reads change, so
/// copies on several threads share the image safely.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> image,
                      std::uint32_t byte_order_flag = kBigEndianFlag)
      : image_(image), order_(byte_order_flag) {}

  std::size_t size() const { return image_.size(); }
  std::uint32_t byte_order_flag() const { return order_; }
  void set_byte_order_flag(std::uint32_t flag) { order_ = flag; }
  bool big_endian() const { return order_ == kBigEndianFlag; }

  /// True when [pos, pos + length) lies inside the image (overflow-safe).
  bool Contains(std::size_t pos, std::size_t length) const {
    return pos <= image_.size() && length <= image_.size() - pos;
  }
  /// `start + length`, cut to the end of the image: the end of a declared
  /// area as far as it really exists.
  std::size_t ClampEnd(std::size_t start, std::size_t length) const;

  /// One byte; 0 past the end.
  std::uint8_t U8(std::size_t pos) const {
    return pos < image_.size() ? image_[pos] : 0;
  }

  /// Reads a field of `size` bytes. Sizes 0 and 1 store one byte into the
  /// low byte of `dest` only (size 0 does not advance); 2, 4 and 8 read in the
  /// run's byte order; any other size stores nothing and advances by size.
  /// (Inline: every fixed-size attribute value of .debug_info is read here.)
  std::size_t ReadField(std::uint32_t& dest, std::size_t pos, unsigned size) const {
    switch (size) {
      case 0:
      case 1:
        dest = (dest & 0xFFFFFF00u) | U8(pos);
        return size == 0 ? pos : pos + 1;
      case 2:
        return ReadU16(dest, pos);
      case 4:
        return ReadU32(dest, pos);
      case 8: {
        std::uint64_t wide = 0;
        const std::size_t next = ReadU64(wide, pos);
        dest = static_cast<std::uint32_t>(wide);
        return next;
      }
      default:
        return pos + size;
    }
  }
  std::size_t ReadField(std::uint64_t& dest, std::size_t pos, unsigned size) const {
    if (size == 8) return ReadU64(dest, pos);
    std::uint32_t low = static_cast<std::uint32_t>(dest);
    const std::size_t next = ReadField(low, pos, size);
    dest = (dest & 0xFFFFFFFF00000000ull) | low;
    return next;
  }
  /// Writes only the low 16 bits of `dest`.
  std::size_t ReadU16(std::uint32_t& dest, std::size_t pos) const {
    if (!Contains(pos, 2)) return ReadU16Near(dest, pos);
    const std::uint8_t* p = image_.data() + pos;
    const std::uint32_t value = big_endian() ? std::uint32_t{p[0]} << 8 | p[1]
                                             : std::uint32_t{p[1]} << 8 | p[0];
    dest = (dest & 0xFFFF0000u) | value;
    return pos + 2;
  }
  std::size_t ReadU32(std::uint32_t& dest, std::size_t pos) const {
    if (!Contains(pos, 4)) return ReadU32Near(dest, pos);
    const std::uint8_t* p = image_.data() + pos;
    dest = big_endian() ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                              std::uint32_t{p[2]} << 8 | p[3]
                        : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                              std::uint32_t{p[1]} << 8 | p[0];
    return pos + 4;
  }
  /// Big-endian files store the eight bytes reversed, little-endian as they lie.
  std::size_t ReadU64(std::uint64_t& dest, std::size_t pos) const;
  /// LEB128 into 32 bits; the shift count runs modulo 32.
  std::size_t ReadULEB128(std::uint32_t& dest, std::size_t pos) const {
    if (pos < image_.size() && image_[pos] < 0x80) {  // most numbers take one byte
      dest = image_[pos];
      return pos + 1;
    }
    return ReadULEB128Long(dest, pos);
  }
  std::size_t ReadSLEB128(std::int32_t& dest, std::size_t pos) const {
    if (pos < image_.size() && image_[pos] < 0x80) {  // most line advances take one byte
      const int value = image_[pos];
      dest = (value & 0x40) != 0 ? value - 0x80 : value;
      return pos + 1;
    }
    return ReadSLEB128Long(dest, pos);
  }

  /// Convenience forms that return the value.
  std::uint32_t U16At(std::size_t pos) const { std::uint32_t v = 0; ReadU16(v, pos); return v; }
  std::uint32_t U32At(std::size_t pos) const { std::uint32_t v = 0; ReadU32(v, pos); return v; }

  /// The zero-terminated text at `pos`, stopping at `limit` (exclusive) or the
  /// end of the image, whichever comes first. Never includes the zero.
  std::string_view CString(std::size_t pos, std::size_t limit = SIZE_MAX) const;
  /// The bytes [pos, pos + length) as far as they exist.
  std::span<const std::uint8_t> Bytes(std::size_t pos, std::size_t length) const;

 private:
  // The byte-at-a-time forms: a field that reaches past the end of the image,
  // a number of more than one byte.
  std::size_t ReadU16Near(std::uint32_t& dest, std::size_t pos) const;
  std::size_t ReadU32Near(std::uint32_t& dest, std::size_t pos) const;
  std::size_t ReadULEB128Long(std::uint32_t& dest, std::size_t pos) const;
  std::size_t ReadSLEB128Long(std::int32_t& dest, std::size_t pos) const;

  std::span<const std::uint8_t> image_;
  std::uint32_t order_ = kBigEndianFlag;
};

}  // namespace quenmar
