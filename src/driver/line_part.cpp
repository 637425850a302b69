#include "driver/line_part.h"

#include <memory>
#include <utility>

#include "common/message_channel.h"
#include "common/output_headers.h"
#include "common/run_context.h"
#include "driver/line_file_builder.h"

namespace quenmar {

LinePartThread::LinePartThread(const ConvertOptions& options, const dwarf::LineInput& input,
                               const OutputFileSet& names, unsigned threads)
    : options_(options), input_(input), names_(names), threads_(threads) {}

LinePartOutcome LinePartThread::Finish() {
  thread_.Finish();
  return std::move(outcome_);
}

// GetDebugLineAll and FinishLineFile, as the run does them after the walk,
// with a run context that only records. The work file, header first, goes
// straight into the builder of the line file.
LinePartOutcome LinePartThread::Run() {
  LinePartOutcome outcome;
  MessageChannel recorder(&outcome.messages);
  RunContext run(options_, recorder);
  auto builder = std::make_unique<LineFileBuilder>();
  OutputFile line_work;
  line_work.CreateReadBack(*builder);
  WriteLineFileHeader(line_work, options_);
  dwarf::GetDebugLineAll(run, input_, line_work, threads_);
  line_work.Close();
  builder->Finish();
  OutputFile line_file;
  if (line_file.Create(names_.line)) {
    const int version = static_cast<int>(input_.dwarf_version);
    outcome.line_file_cut = !builder->WriteLineFile(line_file, options_, version);
  }
  outcome.lines = run.counters().lines;
  return outcome;
}

}  // namespace quenmar
