#pragma once
#include <cstdint>
#include <string>
#include <thread>

#include "common/options.h"
#include "driver/beside_thread.h"
#include "driver/output_names.h"
#include "dwarf/line/line_pass.h"

namespace quenmar {

/// What the line part of an ELF run (the line programs decoded, the line
/// file built from them) leaves for the run to report once the
/// debug-information walk is done.
struct LinePartOutcome {
  std::uint32_t lines = 0;     // line entries written: the run's "lines="
  std::string messages;        // what the line pass posted (nothing without a trace)
  bool line_file_cut = false;  // a write to the line file failed
};

/// The line part on a second thread while the walk converts .debug_info. It
/// works on its own input and a run context of its own that only records;
/// it writes nothing the walk reads. The line programs need no ELF
/// symbol and nothing of the walk (their version is known before it), so
/// the thread starts as soon as the sections are known, while the run still
/// reads the location lists and the symbol table. When the system gives no
/// second thread, Finish runs the line part. The programs are decoded on up
/// to `threads` reader threads (one: on the line part's own), the files the
/// same whatever the count.
class LinePartThread {
 public:
  LinePartThread(const ConvertOptions& options, const dwarf::LineInput& input,
                 const OutputFileSet& names,
                 unsigned threads = std::thread::hardware_concurrency());
  LinePartThread(const LinePartThread&) = delete;
  LinePartThread& operator=(const LinePartThread&) = delete;

  /// Waits for the thread and hands over what the line part left.
  LinePartOutcome Finish();

 private:
  LinePartOutcome Run();

  ConvertOptions options_;
  dwarf::LineInput input_;
  const OutputFileSet& names_;
  unsigned threads_;
  LinePartOutcome outcome_;
  BesideThread thread_{[this] { outcome_ = Run(); }};  // last: starts once the rest is made
};

}  // namespace quenmar
