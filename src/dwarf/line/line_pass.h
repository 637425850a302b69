#pragma once
#include <cstddef>

#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/line/line_files.h"
#include "dwarf/line/line_program.h"
#include "dwarf/line/line_rows.h"

namespace quenmar::dwarf {

/// The state of one .debug_line pass: the row table, the tables of the unit
/// being read and the include-file list. Everything lives for one pass, so
/// a second conversion in the same process starts from nothing.
class LinePass {
 public:
  LinePass(DwarfRun& dwarf, OutputFile& line_work_file);

  /// Decodes every unit of the section [start, end) and, with -f, writes the
  /// row-less sequences of the files no unit used as its source file.
  void ReadSection(std::size_t start, std::size_t end);
  /// Reads the unit header and tables at `unit_start` and runs its program.
  /// Returns where the program's decoding stopped: the next unit starts there.
  std::size_t ReadLineUnit(std::size_t unit_start);

 private:
  LineProgramSettings SettingsFor(const LineUnitHeader& header);

  DwarfRun& dwarf_;
  OutputFile& file_;
  LineRowTable rows_;
  LineUnitTables unit_;
  IncludeFileList includes_;
  LineFileWriter files_;
  SpecialStepTable special_steps_;
};

}  // namespace quenmar::dwarf
