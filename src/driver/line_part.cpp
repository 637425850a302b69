#include "driver/line_part.h"

#include <system_error>
#include <utility>

#include "common/message_channel.h"
#include "common/output_headers.h"
#include "common/run_context.h"
#include "driver/line_file_finisher.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/last_unit_version.h"
#include "dwarf/passes.h"

namespace quenmar {

bool LinePartMayRunBeside(const ConvertOptions& options) {
  return options.dump == kOff && options.trace_trigger == kOff;
}

LinePartThread::LinePartThread(const ConvertOptions& options, const ByteReader& reader,
                               const elf::ElfFile& elf, const elf::ElfSymbolTable& symbols,
                               OutputFile& line_work, const OutputFileSet& names)
    : options_(options),
      reader_(reader),
      elf_(elf),
      symbols_(symbols),
      line_work_(line_work),
      names_(names) {
  elf_.dwarf.dwarf_version = dwarf::LastUnitVersion(reader_, elf_);
  try {
    thread_ = std::thread([this] { outcome_ = Run(); });
  } catch (const std::system_error&) {
    // No second thread to be had: Finish runs the line part in order.
  }
}

LinePartThread::~LinePartThread() {
  if (thread_.joinable()) thread_.join();
}

LinePartOutcome LinePartThread::Finish(std::uint32_t walk_version) {
  if (!thread_.joinable()) {
    elf_.dwarf.dwarf_version = walk_version;
    return Run();
  }
  thread_.join();
  if (walk_version != elf_.dwarf.dwarf_version) {
    elf_.dwarf.dwarf_version = walk_version;
    const bool reopened = line_work_.Create(names_.line_work);
    WriteLineFileHeader(line_work_, options_);
    outcome_ = Run();
    if (!reopened) outcome_.line_work_cut = true;  // the decoded lines are lost
  }
  return std::move(outcome_);
}

// GetDebugLineAll, the close of the line work file and FinishLineFile, as
// the run does them after the walk, with a run context that only records.
LinePartOutcome LinePartThread::Run() {
  LinePartOutcome outcome;
  MessageChannel recorder(&outcome.messages);
  RunContext run(options_, recorder);
  dwarf::DwarfRun dwarf{run, reader_, elf_, symbols_, dwarf::MemberStore(nullptr, 0)};
  dwarf::GetDebugLineAll(dwarf, line_work_);
  line_work_.Close();
  outcome.line_work_cut = line_work_.failed();
  const int version = static_cast<int>(elf_.dwarf.dwarf_version);
  outcome.line_file_cut = !FinishLineFile(options_, names_.line, names_.line_work, version);
  outcome.lines = run.counters().lines;
  return outcome;
}

}  // namespace quenmar
