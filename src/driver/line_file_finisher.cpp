/*
 * Reads a line work file from disk in blocks through a LineFileBuilder, which then writes the line
 * file; the builder is the caller's or made for one call.
 */
#include "driver/line_file_finisher.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "common/output_file.h"

namespace quenmar {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void ReadInto(std::FILE* file, LineFileBuilder& builder) {
  std::vector<char> block(1 << 16);
  // A block can end in the middle of a line, so cutting lines is left to the builder.
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) != 0;) {
    builder.Take(std::string_view(block.data(), got));
  }
  builder.Finish();
}

}  // namespace

bool FinishLineFile(const ConvertOptions& options, const std::string& line_path,
                    const std::string& line_work_path, int dwarf_version) {
  auto builder = std::make_unique<LineFileBuilder>();
  return FinishLineFile(options, line_path, line_work_path, dwarf_version, *builder);
}

bool FinishLineFile(const ConvertOptions& options, const std::string& line_path,
                    const std::string& line_work_path, int dwarf_version,
                    LineFileBuilder& builder) {
  builder.Reset();
  OutputFile line_file;
  // Created before the work file is opened, so a work file that cannot be opened still leaves a
  // line file, with nothing written to it.
  if (!line_file.Create(line_path)) return true;
  const std::unique_ptr<std::FILE, FileCloser> work(std::fopen(line_work_path.c_str(), "rb"));
  if (!work) return true;
  ReadInto(work.get(), builder);
  return builder.WriteLineFile(line_file, options, dwarf_version);
}

}  // namespace quenmar
