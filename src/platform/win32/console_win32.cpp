// On Windows the console shows code page 932 itself where it is set to it
// (chcp 932, a Japanese system); the bytes are written unconverted. No
// signal ends a process whose pipe reader is gone: the write fails.
#include <system_error>

#include "platform/console.h"

namespace quenmar::platform {

bool IsUtf8Terminal(std::FILE*) { return false; }

// Left as they are on Windows.
void KeepStandardStreamsOpen() {}

void IgnoreBrokenPipe() {}

// Unlike strerror, safe beside the line part's thread.
std::string SystemErrorText(int error) { return std::generic_category().message(error); }

struct Cp932ToUtf8::Converter {};

Cp932ToUtf8::Cp932ToUtf8() = default;

Cp932ToUtf8::~Cp932ToUtf8() = default;

bool Cp932ToUtf8::available() const { return false; }

std::string Cp932ToUtf8::Convert(std::string_view text) { return std::string(text); }

}  // namespace quenmar::platform
