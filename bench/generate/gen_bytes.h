#pragma once
// Byte writer and random source of the input generator. Kept apart from the
// test builders so that the generator builds without the test framework.
#include <cstdint>
#include <string>
#include <vector>

namespace quenmar::generate {

/// Appends numbers in a chosen byte order; positions can be patched later.
class ByteSink {
 public:
  explicit ByteSink(bool big_endian = true) : big_endian_(big_endian) {}
  ByteSink& U8(std::uint32_t v) { bytes_.push_back(static_cast<std::uint8_t>(v)); return *this; }
  ByteSink& U16(std::uint32_t v) {
    return big_endian_ ? U8(v >> 8).U8(v) : U8(v).U8(v >> 8);
  }
  ByteSink& U32(std::uint32_t v) {
    return big_endian_ ? U16(v >> 16).U16(v) : U16(v).U16(v >> 16);
  }
  /// Big-endian whatever the sink's order (IEEE-695, SYSROF fields).
  ByteSink& BE16(std::uint32_t v) { return U8(v >> 8).U8(v); }
  ByteSink& BE32(std::uint32_t v) { return BE16(v >> 16).BE16(v); }
  ByteSink& ULEB(std::uint32_t v) {
    do {
      std::uint8_t b = v & 0x7F;
      v >>= 7;
      U8(v ? b | 0x80 : b);
    } while (v);
    return *this;
  }
  ByteSink& SLEB(std::int32_t v) {
    for (;;) {
      const std::uint8_t b = v & 0x7F;
      v >>= 7;
      const bool done = (v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40));
      U8(done ? b : b | 0x80);
      if (done) return *this;
    }
  }
  /// The text and its terminating zero.
  ByteSink& CString(const std::string& text) { Raw(text); return U8(0); }
  ByteSink& Raw(const std::string& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteSink& Append(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  void Patch32(std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_endian_ ? 24 - 8 * i : 8 * i;
      bytes_[pos + i] = static_cast<std::uint8_t>(v >> shift);
    }
  }
  void Patch16(std::size_t pos, std::uint32_t v) {
    bytes_[pos + (big_endian_ ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
    bytes_[pos + (big_endian_ ? 1 : 0)] = static_cast<std::uint8_t>(v);
  }
  std::size_t size() const { return bytes_.size(); }
  bool big_endian() const { return big_endian_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  bool big_endian_;
  std::vector<std::uint8_t> bytes_;
};

/// splitmix64: the same numbers for a seed on every platform and library
/// (the standard distributions are not specified bit for bit).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A number in [0, n), n > 0.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  /// A number in [lo, hi].
  std::uint32_t Between(std::uint32_t lo, std::uint32_t hi) { return lo + Below(hi - lo + 1); }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

}  // namespace quenmar::generate
