#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quenmar::platform {

/// True when `stream` is a terminal and the character set of the user's
/// locale (LC_ALL, LC_CTYPE, LANG) is UTF-8: such a terminal shows the code
/// page 932 bytes of the messages as garbage. A pipe or a file is never one,
/// whatever the locale. The process's own locale is left as it is.
bool IsUtf8Terminal(std::FILE* stream);

/// Opens the null device on standard input, output or error where one is
/// closed: the first output file created would otherwise take its place,
/// and the messages would be written into it.
void KeepStandardStreamsOpen();

/// A write to a pipe or socket whose reader is gone fails (EPIPE) instead of
/// ending the process: the run completes its output files.
void IgnoreBrokenPipe();

/// The system's own text for an error number ("No such file or directory").
std::string SystemErrorText(int error);

/// Converts code page 932 (Shift-JIS) text into UTF-8 for a terminal.
class Cp932ToUtf8 {
 public:
  Cp932ToUtf8();
  ~Cp932ToUtf8();
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

  /// False where the system offers no such conversion; Convert then copies.
  bool available() const;
  /// The text in UTF-8. A byte that starts no code page 932 character, or a
  /// lead byte cut off at the end, is kept as it stands.
  std::string Convert(std::string_view text);

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
};

}  // namespace quenmar::platform
