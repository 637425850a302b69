#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quenmar {

/// A text field of fixed width, as the viewer's records define them: at most
/// Width - 1 characters; longer texts are cut when stored. Trivially copyable,
/// so tables of records can live in a raw scratch mapping.
template <std::size_t Width>
class FixedText {
 public:
  static constexpr std::size_t kMaxChars = Width - 1;

  FixedText() = default;
  FixedText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose

  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) {
    const std::size_t old_length = length_;
    length_ = static_cast<std::uint16_t>(std::min(text.size(), kMaxChars));
    if (length_ != 0) std::memcpy(chars_, text.data(), length_);  // an empty view may be null
    // Every byte past the text stays zero, so a text is emptied or copied by
    // touching its characters only.
    if (old_length > length_) {
      std::memset(chars_ + length_, 0, old_length - length_);
    } else {
      chars_[length_] = '\0';
    }
  }
  /// Millions of short texts are emptied per run: one fixed-size store
  /// empties them, where a call per text would cost more than the bytes.
  void clear() {
    if (length_ == 0) return;  // the bytes past a text are zero already
    if constexpr (Width >= kShortText) {
      if (length_ < kShortText) {
        std::memset(chars_, 0, kShortText);
        length_ = 0;
        return;
      }
    }
    std::memset(chars_, 0, length_);
    length_ = 0;
  }

  std::string_view view() const { return {chars_, length_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  const char* c_str() const { return chars_; }
  bool empty() const { return length_ == 0; }
  std::size_t size() const { return length_; }
  friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }

 private:
  static constexpr std::size_t kShortText = 32;

  char chars_[Width] = {};
  std::uint16_t length_ = 0;
};

}  // namespace quenmar
