/*
 * Formats printf-style text in a fixed stack buffer and routes it to an output file, the message
 * channel or both. The trace calls share one on/off test and end in TraceText, while WriteFormat
 * writes to the file alone whatever the trace state. A failed write noticed at CloseOutput becomes
 * a posted message and a flag that stays set for the run.
 */
#include "common/run_context.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/messages.h"

namespace quenmar {
namespace {

constexpr std::size_t kFormatLimit = 1023;

std::string FormatArgs(const char* format, std::va_list args) {
  char buffer[kFormatLimit + 1];
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (written <= 0) return {};
  // vsnprintf returns the length of the uncut text: for 2000 characters it reports 2000 although
  // the buffer holds 1023, so the count is capped before the buffer is read.
  return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(written), kFormatLimit));
}

}  // namespace

std::string FormatText(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = FormatArgs(format, args);
  va_end(args);
  return text;
}

void RunContext::TraceText(OutputFile* file, std::string_view text) {
  if (!tracing()) return;
  if (file) file->Write(text);
  PutMessage(text);
}

void RunContext::TraceFormat(OutputFile* file, const char* format, ...) {
  // Tested before formatting, so a run without the trace does not pay for it.
  if (!tracing()) return;
  std::va_list args;
  va_start(args, format);
  const std::string text = FormatArgs(format, args);
  va_end(args);
  TraceText(file, text);
}

// Record lines are written by the hundred thousand: formatted on the stack,
// handed over without a string of their own.
void RunContext::WriteFormat(OutputFile* file, const char* format, ...) {
  if (!file) return;
  char buffer[kFormatLimit + 1];
  std::va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written <= 0) return;
  file->Write(std::string_view(buffer, std::min<std::size_t>(static_cast<std::size_t>(written),
                                                             kFormatLimit)));
}

void RunContext::WriteRecordLine(OutputFile* file, std::string_view text, bool echo) {
  if (!echo) {
    if (file) file->Write(text);
    return;
  }
  std::string line = "/";
  // Only the echoed form is cut; without echo the text goes out whole.
  line.append(text.substr(0, kMaxPathChars - 1));
  if (file) file->Write(line);
  PutMessage(line);
}

// Only the close of an open file reports, so each cut file is named once.
void RunContext::CloseOutput(OutputFile& file) {
  if (!file.is_open()) return;
  file.Close();
  // Asked after Close, because the close itself can fail.
  if (file.failed()) NoteCutOutput(file.path());
}

void RunContext::NoteCutOutput(const std::string& path) {
  PutPathMessage(path, text::kWriteFailedSuffix);
  output_cut_short_ = true;
}

}  // namespace quenmar
