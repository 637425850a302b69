#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quenmar {

/// A word-at-a-time hash of the fields that decide whether two records are
/// the same; equal hashes are confirmed by comparing the fields.
class FieldHash {
 public:
  void Add(std::string_view text) {
    Add(static_cast<std::uint64_t>(text.size()));
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      Add(word);
    }
    std::uint64_t tail = 0;
    if (text.size() > i) std::memcpy(&tail, text.data() + i, text.size() - i);
    Add(tail);
  }
  void Add(std::uint64_t value) {
    hash_ = (hash_ ^ value) * 0x9E3779B97F4A7C15ull;
    hash_ ^= hash_ >> 29;
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace quenmar
