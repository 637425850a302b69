#include "common/text_match.h"

namespace quenmar {
namespace {

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Read as a signed character, every value up to 0x20 ends a word: blanks,
// control characters and the lead bytes of code page 932 (0x80 and above).
bool EndsWord(char c) { return static_cast<signed char>(c) <= 0x20; }

}  // namespace

bool MatchTypeName(std::string_view text, std::string_view pattern) {
  if (text.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (ToUpperAscii(text[i]) != ToUpperAscii(pattern[i])) return false;
  }
  return text.size() == pattern.size() || EndsWord(text[pattern.size()]);
}

std::string_view BaseName(std::string_view path) {
  const std::size_t cut = path.find_last_of(":\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace quenmar
