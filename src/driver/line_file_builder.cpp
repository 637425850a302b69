#include "driver/line_file_builder.h"

#include "common/output_headers.h"

namespace quenmar {

void LineFileBuilder::Take(std::string_view bytes) {
  splitter_.Feed(bytes, [this](std::string_view line) { TakeLine(line); });
}

void LineFileBuilder::Finish() {
  splitter_.Finish([this](std::string_view line) { TakeLine(line); });
}

void LineFileBuilder::Reset() {
  pools_.Clear();
  collector_.Clear();
  splitter_ = TextModeLineSplitter();
  first_line_seen_ = false;
  is_line_work_file_ = false;
}

// Only a file that opens with the first header line is read on.
void LineFileBuilder::TakeLine(std::string_view line) {
  if (!first_line_seen_) {
    first_line_seen_ = true;
    is_line_work_file_ = line.starts_with(kHeaderTitleLine);
    return;
  }
  if (is_line_work_file_) collector_.Take(line);
}

// A row's text is one whole line of at most 255 characters without a zero
// byte, which the collector would read back to these very numbers.
bool LineFileBuilder::TakeEntryRow(std::uint32_t address, std::uint32_t line) {
  if (!first_line_seen_ || !splitter_.AtLineStart()) return false;
  if (is_line_work_file_) collector_.AddEntry(address, line);
  return true;
}

bool LineFileBuilder::DropsEntryRows() const {
  return first_line_seen_ && (!is_line_work_file_ || collector_.EntriesNoLongerKept());
}

bool LineFileBuilder::WriteLineFile(OutputFile& line_file, const ConvertOptions& options,
                                    int dwarf_version) {
  if (is_line_work_file_) {
    WriteLineFileHeader(line_file, options);
    WriteDwarfVersionLine(line_file, dwarf_version);
    if (options.inline_delete != kOff) MarkRepeatedFiles(collector_.groups());
    WriteLineGroups(line_file, collector_.groups(), pools_);
  }
  line_file.Close();
  return !line_file.failed();
}

}  // namespace quenmar
