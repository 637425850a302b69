#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/message_channel.h"
#include "common/options.h"
#include "common/output_file.h"

namespace quenmar {

#if defined(__GNUC__)
#define QUENMAR_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QUENMAR_PRINTF(fmt_index, first_arg)
#endif

/// The two totals the driver prints at the end of a run.
struct RunCounters {
  std::uint32_t symbols = 0;
  std::uint32_t lines = 0;
};

/// Formats like printf into a text of at most 1023 characters (longer
/// results are cut), as the trace and record writers need.
std::string FormatText(const char* format, ...) QUENMAR_PRINTF(1, 2);

/// What a converter needs of the run: the switches, the message channel, the
/// -d trace and the two counters. One per run; nothing of it is global. The
/// switches stay as the command line set them for the whole run; what a
/// converter switches on in mid-run (the trace) is kept here beside them.
class RunContext {
 public:
  RunContext(const ConvertOptions& options, MessageChannel& channel)
      : options_(options), channel_(channel) {}

  const ConvertOptions& options() const { return options_; }
  RunCounters& counters() { return counters_; }
  const RunCounters& counters() const { return counters_; }

  /// -d was given, or the -?N trigger switched the trace on.
  bool tracing() const { return options_.dump != kOff || trace_switched_on_; }
  /// The -?N trigger switches the trace on in mid-run, for the rest of it.
  void SwitchTraceOn() { trace_switched_on_ = true; }

  void PutMessage(std::string_view text) { channel_.PutMessage(text); }
  /// Posts `path` followed by `text` (see MessageChannel::PutPathMessage).
  void PutPathMessage(std::string_view path, std::string_view text) {
    channel_.PutPathMessage(path, text);
  }

  /// With -d on: writes the text into `file` (when given) and posts it.
  void TraceText(OutputFile* file, std::string_view text);
  /// With -d on: formats (at most 1023 characters) and hands it to TraceText.
  void TraceFormat(OutputFile* file, const char* format, ...) QUENMAR_PRINTF(3, 4);
  /// Formats (at most 1023 characters) and writes into `file`, whatever -d says.
  void WriteFormat(OutputFile* file, const char* format, ...) QUENMAR_PRINTF(3, 4);
  /// With echo: writes "/" + text (cut to 255 characters) and posts the same;
  /// without: writes the text unchanged.
  void WriteRecordLine(OutputFile* file, std::string_view text, bool echo);

  void CountSymbol() { ++counters_.symbols; }
  void CountLine() { ++counters_.lines; }
  /// The -r flag: on unless -r was given.
  bool DirectoryInfoWanted() const { return options_.directory_info != kOff; }

  /// Closes an open output file. When a write, flush or close of it failed,
  /// posts "%s ファイルに書き込めません！！\n" with its path (see NoteCutOutput).
  void CloseOutput(OutputFile& file);
  /// Posts "%s ファイルに書き込めません！！\n" with `path` and marks the run:
  /// a file cut short by a failed write ends the run with a failure status.
  void NoteCutOutput(const std::string& path);
  /// Some output file of this run was cut short by a failed write.
  bool output_cut_short() const { return output_cut_short_; }

 private:
  const ConvertOptions& options_;
  MessageChannel& channel_;
  RunCounters counters_;
  bool trace_switched_on_ = false;
  bool output_cut_short_ = false;
};

}  // namespace quenmar
