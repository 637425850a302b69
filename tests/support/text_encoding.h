#pragma once
#include <string>

namespace quenmar::testing {

/// The code page 932 (Shift-JIS) bytes of a UTF-8 text, converted by the
/// operating system's own tables; a text in angle brackets when it cannot be.
std::string Utf8ToCp932(const std::string& utf8);

}  // namespace quenmar::testing
