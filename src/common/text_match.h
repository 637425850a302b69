#pragma once
#include <string_view>

namespace quenmar {

/// True when `text` begins with the whole of `pattern` (letter case ignored)
/// and the character after it in `text` ends a word: the end of the text, a
/// blank, a control character or a byte of 0x80 and above.
bool MatchTypeName(std::string_view text, std::string_view pattern);

/// The part of a path after its last ':', '\' or '/'; the whole path when it
/// holds none of them.
std::string_view BaseName(std::string_view path);

}  // namespace quenmar
