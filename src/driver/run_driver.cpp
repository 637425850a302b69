#include "driver/run_driver.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "common/byte_reader.h"
#include "common/failure_report.h"
#include "common/messages.h"
#include "common/run_context.h"
#include "driver/command_line.h"
#include "driver/elf_run.h"
#include "driver/input_image.h"
#include "driver/output_names.h"
#include "driver/program_info.h"
#include "ieee695/convert_ieee695.h"
#include "platform/console.h"
#include "sysrof/convert_sysrof.h"

namespace quenmar {
namespace {

enum class InputFormat { kElf, kIeee695, kSysrof };

InputFormat RecogniseFormat(std::span<const std::uint8_t> image) {
  static constexpr std::uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
  if (image.size() >= 4 && std::equal(kElfMagic, kElfMagic + 4, image.begin())) {
    return InputFormat::kElf;
  }
  // Nothing is rejected here: what is neither ELF nor starts with 0xE0 counts as SYSROF, and a
  // wrong guess shows only when the converter returns false.
  return image[0] == 0xE0 ? InputFormat::kIeee695 : InputFormat::kSysrof;
}

bool AnyElfOnlySwitch(const ConvertOptions& o) {
  return o.abs_image != kOff || o.inline_delete != kOff || o.globalize_statics != kOff ||
         o.include_files != kOff || o.view_merge != kOff;
}

// The totals, the clean-up of empty outputs and the status of a finished run.
// An output file cut short by a failed write outranks the totals: the viewer
// must not take a cut file for a whole one. Its message was posted when the
// file closed; what reached the file stays there.
int FinishRun(RunContext& run, MessageChannel& channel, const OutputFileSet& names) {
  const RunCounters& totals = run.counters();
  run.PutMessage(FormatText(text::kTotalsFormat, totals.symbols, totals.lines));
  // The totals go out first, while the front end's channel is still open.
  if (channel.front_end()) channel.Close();
  if (totals.symbols == 0) std::remove(names.symbol.c_str());
  if (totals.lines == 0) std::remove(names.line.c_str());
  if (run.output_cut_short()) return kStatusOutputCut;
  // With neither symbols nor lines both files are removed, and this earlier test decides the
  // status.
  if (totals.symbols == 0) return kStatusNoSymbols;
  if (totals.lines == 0) return kStatusNoLines;
  return kStatusOk;
}

// The run's input in memory, or the messages of a file that cannot be
// read: the one on standard output as the callers parse it, and its cause
// on standard error.
bool LoadInput(RunContext& run, const OutputFileSet& names, const std::string& path,
               InputImage& image) {
  const std::vector<std::string> written = {names.line_work, names.line, names.symbol,
                                            names.member, names.srecord};
  if (image.Load(path, written)) return true;
  run.PutPathMessage(path, text::kInputMissingSuffix);
  const int error = image.load_error();
  ReportFileFailure("read", path, error != 0 ? platform::SystemErrorText(error) : "empty file");
  return false;
}

}  // namespace

int RunConverter(std::span<const std::string> args, MessageChannel& channel) {
  switch (RequestedInformation(args)) {
    case InformationRequest::kHelp:
      channel.PutMessage(HelpText());
      return kStatusOk;
    case InformationRequest::kVersion:
      channel.PutMessage(VersionText());
      return kStatusOk;
    case InformationRequest::kNone:
      break;
  }
  ConvertOptions options;
  if (!ParseCommandLine(args, options)) channel.PutMessage(text::kLengthTooLong);
  if (options.front_end != kOff) options.front_end = channel.Open() ? kOn : kOff;
  RunContext run(options, channel);

  run.PutPathMessage(options.echo_line, "\n");
  run.PutMessage(text::kBanner);
  if (options.input_path.empty()) {
    run.PutMessage(text::kUsageText);
    return kStatusNoInput;
  }
  const std::string typed_input = options.input_path;
  const OutputFileSet names = DeriveOutputFileSet(options);
  options.input_path = InputPathToRead(typed_input, options.input_path);
  InputImage image;
  if (!LoadInput(run, names, options.input_path, image)) return kStatusNoInput;
  ByteReader reader(image.bytes());
  const InputFormat format = RecogniseFormat(image.bytes());
  if (format == InputFormat::kElf) {
    RunElfSequence(run, reader, names);
    if (!run.tracing()) std::remove(names.line_work.c_str());
    return FinishRun(run, channel, names);
  }
  if (AnyElfOnlySwitch(options)) {
    run.PutMessage(text::kNotElf);
    return kStatusBadFormat;
  }
  const bool converted =
      format == InputFormat::kIeee695
          ? ieee695::ConvertIeee695(run, reader, names.line_work, names.symbol)
          : sysrof::ConvertSysrof(run, reader, names.line_work, names.symbol);
  if (!converted) {
    run.PutMessage(text::kUnexpectedContent);
    return kStatusBadFormat;
  }
  std::remove(names.line.c_str());
  std::rename(names.line_work.c_str(), names.line.c_str());
  return FinishRun(run, channel, names);
}

}  // namespace quenmar
