/*
 * Converts UTF-8 text to CP932 through iconv and returns a marker text in angle brackets when no
 * converter exists or the input cannot be converted.
 */
#include <iconv.h>

#include "support/text_encoding.h"

namespace quenmar::testing {

std::string Utf8ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no CP932 converter>";
  std::string in = utf8;
  std::string out(in.size() * 2 + 16, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return "<not convertible>";
  // out_left counts unused bytes, so the difference is the length written.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace quenmar::testing
