// The terminal's character set from the user's locale, the code page 932
// conversion from the C library's iconv, SIGPIPE and the standard streams.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/console.h"

namespace quenmar::platform {

bool IsUtf8Terminal(std::FILE* stream) {
  if (stream == nullptr || ::isatty(::fileno(stream)) != 1) return false;
  // The user's locale is looked at apart from the process's, which stays
  // "C": the switches and every format are read and written as in "C".
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;
  const char* codeset = ::nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset != nullptr &&
                    (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0);
  ::freelocale(user);
  return utf8;
}

void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    // The lowest free number is taken, which is this one.
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
  }
}

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

// Unlike strerror, safe beside the line part's thread.
std::string SystemErrorText(int error) { return std::generic_category().message(error); }

struct Cp932ToUtf8::Converter {
  iconv_t descriptor = reinterpret_cast<iconv_t>(-1);
};

Cp932ToUtf8::Cp932ToUtf8() : converter_(std::make_unique<Converter>()) {
  converter_->descriptor = ::iconv_open("UTF-8", "CP932");
}

Cp932ToUtf8::~Cp932ToUtf8() {
  if (available()) ::iconv_close(converter_->descriptor);
}

bool Cp932ToUtf8::available() const {
  return converter_->descriptor != reinterpret_cast<iconv_t>(-1);
}

std::string Cp932ToUtf8::Convert(std::string_view text) {
  if (!available()) return std::string(text);
  std::string utf8;
  // A code page 932 character is at most three bytes of UTF-8.
  char out[1024];
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* at = out;
    std::size_t out_left = sizeof out;
    const std::size_t result = ::iconv(converter_->descriptor, &in, &in_left, &at, &out_left);
    utf8.append(out, static_cast<std::size_t>(at - out));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: the byte is no character (or a cut one); it stays.
    utf8 += *in++;
    --in_left;
    ::iconv(converter_->descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace quenmar::platform
