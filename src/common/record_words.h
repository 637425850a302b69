#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quenmar {

/// The word of a symbol kind (`ident`); empty for an unknown code.
std::string_view IdentWord(std::uint32_t ident);

/// The words of a kind: at most all five, 34 characters. Made in place, as
/// every record block shows them.
class KindText {
 public:
  void Append(std::string_view word) {
    word.copy(chars_ + size_, word.size());
    size_ += word.size();
  }
  std::string_view view() const { return {chars_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT: a text like std::string
  friend bool operator==(const KindText& text, std::string_view words) {
    return text.view() == words;
  }

 private:
  char chars_[40];
  std::size_t size_ = 0;
};

/// The words of the type-form bits (`kind`), each with its trailing blank,
/// in the viewer's order; "SIMPLE " when none is set.
KindText KindWords(std::uint32_t kind);

}  // namespace quenmar
