#include "driver/line_file_finisher.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "common/output_headers.h"
#include "driver/line_groups.h"
#include "driver/text_mode_lines.h"

namespace quenmar {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the work file into groups; false when it is not a line work file of
// this converter (its first line is not the first header line).
bool CollectGroups(TextModeLineReader& reader, LineGroupCollector& collector) {
  std::string_view line;
  if (!reader.Next(line) || !line.starts_with(kHeaderTitleLine)) return false;
  while (reader.Next(line)) collector.Take(line);
  return true;
}

}  // namespace

bool FinishLineFile(const ConvertOptions& options, const std::string& line_path,
                    const std::string& line_work_path, int dwarf_version) {
  OutputFile line_file;
  if (!line_file.Create(line_path)) return true;
  const std::unique_ptr<std::FILE, FileCloser> work(std::fopen(line_work_path.c_str(), "rb"));
  if (!work) return true;

  TextModeLineReader reader(work.get());
  LineEntryPools pools;
  LineGroupCollector collector(pools);
  if (!CollectGroups(reader, collector)) return true;
  WriteLineFileHeader(line_file, options);
  WriteDwarfVersionLine(line_file, dwarf_version);
  if (options.inline_delete != kOff) MarkRepeatedFiles(collector.groups());
  WriteLineGroups(line_file, collector.groups(), pools);
  line_file.Close();
  return !line_file.failed();
}

}  // namespace quenmar
