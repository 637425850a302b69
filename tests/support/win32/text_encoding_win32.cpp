/*
 * Converts UTF-8 to code page 932 by way of UTF-16, asking Windows for each length before filling
 * the buffer; failures come back as bracketed text.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "support/text_encoding.h"

namespace quenmar::testing {

std::string Utf8ToCp932(const std::string& utf8) {
  // MultiByteToWideChar fails on a zero length, which would turn empty input into "<not
  // convertible>".
  if (utf8.empty()) return "";
  const int length = static_cast<int>(utf8.size());
  const int wide_length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                                length, nullptr, 0);
  if (wide_length <= 0) return "<not convertible>";
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wide_length);
  BOOL lossy = FALSE;
  const int out_length = ::WideCharToMultiByte(932, 0, wide.data(), wide_length, nullptr, 0,
                                               nullptr, &lossy);
  if (out_length <= 0) return "<no CP932 converter>";
  std::string out(static_cast<std::size_t>(out_length), '\0');
  ::WideCharToMultiByte(932, 0, wide.data(), wide_length, out.data(), out_length, nullptr, &lossy);
  // Windows sets the flag when it put the default character in place of one that CP932 lacks.
  return lossy ? "<not convertible>" : out;
}

}  // namespace quenmar::testing
