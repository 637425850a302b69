#pragma once
#include <string_view>

#include "common/options.h"
#include "common/output_file.h"
#include "common/read_back_sink.h"
#include "driver/line_groups.h"
#include "driver/text_mode_lines.h"

namespace quenmar {

/// Reads a line work file, block by block, into the groups of the line
/// file, and writes the line file from them. The blocks come from the work
/// file on disk, or straight from the line pass as it writes them (the
/// run keeps no work file then); either way the lines are cut as Windows
/// text mode reads them back.
class LineFileBuilder final : public ReadBackSink {
 public:
  LineFileBuilder() : collector_(pools_) {}

  void Take(std::string_view bytes) override;
  bool DropsEntryRows() const override;
  bool TakeEntryRow(std::uint32_t address, std::uint32_t line) override;
  /// The end of the work file.
  void Finish();
  /// Back to the state of a new builder, for the next work file; the pools
  /// and stores keep their memory.
  void Reset();

  /// Writes the line-file header, "/Dwarf-Version[%d]" and the groups into
  /// `line_file`, the repeated files marked with -i, and closes it; it stays
  /// empty when the work file's first line is not the first header line.
  /// False when a write failed and cut the file short.
  bool WriteLineFile(OutputFile& line_file, const ConvertOptions& options, int dwarf_version);

 private:
  void TakeLine(std::string_view line);

  LineEntryPools pools_;
  LineGroupCollector collector_;
  TextModeLineSplitter splitter_;
  bool first_line_seen_ = false;
  bool is_line_work_file_ = false;  // its first line is the first header line
};

}  // namespace quenmar
