// The line part with its reader threads against the line part on one
// thread: the line file it builds, the count of line entries, its messages
// and its cut-short mark must be the same, on generated files of both
// dialects (rows far beyond the line file's entry pools, so that the later
// units' rows are dropped while they are decoded) and on the corpus files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/line_part.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/line/line_pass.h"
#include "elf/elf_pass_harness.h"
#include "elf/symbol_table.h"
#include "generate/elf_dwarf_image.h"
#include "generate/gcc_dwarf_image.h"
#include "support/same_text.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::SameText;

using testing::TempDir;

struct LineFileResult {
  bool converted = false;  // the image had sections to read
  std::string line_file;
  LinePartOutcome outcome;
};

// The line part of an ELF run, as the run starts it once the sections and
// the unit chain are known.
LineFileResult RunLinePart(const std::vector<std::uint8_t>& image, const ConvertOptions& options,
                           unsigned threads) {
  LineFileResult result;
  elf::ElfPassHarness h(image);
  if (!h.RunGetSection()) return result;
  elf::ElfSymbolTable symbols;
  dwarf::DwarfInputs inputs(h.reader, h.elf, symbols);
  dwarf::ReadDwarfInputs(inputs);
  const dwarf::LineInput input = dwarf::LineInputFor(h.reader, h.elf, inputs.units);
  TempDir dir;
  const OutputFileSet names{dir.File("prog.LXX"), dir.File("prog.LIN"), "", "", ""};
  LinePartThread part(options, input, names, threads);
  result.outcome = part.Finish();
  result.line_file = dir.Read("prog.LIN");
  result.converted = true;
  return result;
}

std::vector<std::uint8_t> ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

generate::ElfShape ShapeOf(generate::Dialect dialect, bool rx) {
  generate::ElfShape shape;
  shape.dialect = dialect;
  shape.seed = 36;
  shape.units = 250;
  shape.rx = rx;
  shape.functions = 3;
  shape.globals = 1;
  shape.statics = 1;
  shape.rows = 2000;
  return shape;
}

struct ImageCase {
  std::string name;
  std::vector<std::uint8_t> image;
};

std::vector<ImageCase> Images() {
  std::vector<ImageCase> images;
  generate::ElfShape vendor = ShapeOf(generate::Dialect::kVendor, true);
  images.push_back({"generated vendor RX", generate::BuildElfDwarf(vendor)});
  vendor = ShapeOf(generate::Dialect::kVendor, false);
  vendor.dwarf_version = 0;  // units of DWARF 3 and 2 in turn
  images.push_back({"generated vendor SH, DWARF 2 and 3", generate::BuildElfDwarf(vendor)});
  images.push_back({"generated GCC DWARF 4",
                    generate::BuildGccElfDwarf(ShapeOf(generate::Dialect::kGcc4, true))});
  images.push_back({"generated GCC DWARF 5",
                    generate::BuildGccElfDwarf(ShapeOf(generate::Dialect::kGcc5, true))});
  const std::string corpus = testing::CorpusDir();
  if (corpus.empty() || !std::filesystem::is_directory(corpus)) return images;
  std::vector<std::string> files;
  for (const auto& folder : std::filesystem::directory_iterator(corpus)) {
    if (!folder.is_directory() || !folder.path().filename().string().starts_with("elf-")) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      if (file.is_regular_file()) files.push_back(file.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) images.push_back({file, ReadImage(file)});
  return images;
}

std::vector<ConvertOptions> SwitchSets() {
  ConvertOptions plain;
  ConvertOptions files = plain;
  files.include_files = kOn;   // -f
  files.inline_delete = kOn;   // -i
  ConvertOptions no_directories = plain;
  no_directories.directory_info = kOff;  // -r
  no_directories.view_merge = kOn;       // -m
  return {plain, files, no_directories};
}

TEST(LinePartReaderThreads, BuildTheLineFileOneThreadBuilds) {
  std::size_t compared = 0;
  for (const ImageCase& c : Images()) {
    for (const ConvertOptions& options : SwitchSets()) {
      SCOPED_TRACE(c.name + (options.include_files != kOff ? " -f -i"
                             : options.directory_info == kOff ? " -r -m" : ""));
      const LineFileResult one = RunLinePart(c.image, options, 1);
      const LineFileResult many = RunLinePart(c.image, options, 4);
      ASSERT_EQ(many.converted, one.converted);
      if (!one.converted) continue;
      EXPECT_TRUE(SameText(many.line_file, one.line_file));
      EXPECT_EQ(many.outcome.lines, one.outcome.lines);
      EXPECT_EQ(many.outcome.messages, one.outcome.messages);
      EXPECT_EQ(many.outcome.line_file_cut, one.outcome.line_file_cut);
      ++compared;
    }
  }
  EXPECT_GE(compared, std::size_t{12});  // the generated files at least
}

// The generated files hold far more rows than the line file keeps: the
// comparison above covers rows dropped while they are decoded only if so.
TEST(LinePartReaderThreads, GeneratedFilesOverflowTheEntryPools) {
  const LineFileResult vendor =
      RunLinePart(generate::BuildElfDwarf(ShapeOf(generate::Dialect::kVendor, true)), {}, 4);
  const LineFileResult gcc =
      RunLinePart(generate::BuildGccElfDwarf(ShapeOf(generate::Dialect::kGcc4, true)), {}, 4);
  EXPECT_GT(vendor.outcome.lines, 2 * 200000u);
  EXPECT_GT(gcc.outcome.lines, 2 * 200000u);
}

}  // namespace
}  // namespace quenmar
