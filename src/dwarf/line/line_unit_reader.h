#pragma once
#include <cstddef>

#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/line/line_files.h"
#include "dwarf/line/line_header.h"
#include "dwarf/line/line_opcode.h"
#include "dwarf/line/line_program.h"
#include "dwarf/line/line_rows.h"
#include "dwarf/line/sequence_ends.h"

namespace quenmar::dwarf {

struct LineInput;

/// Decodes one .debug_line unit at a time into a line work file: the row
/// table and the tables of the unit being read live here, and nothing that
/// joins one unit to the next but what it is handed (the include-file sink,
/// the cursor in the sequence ends). A pass reads its units with one, or
/// several reader threads with one each.
class LineUnitReader {
 public:
  LineUnitReader(RunContext& run, const LineInput& input, OutputFile& file,
                 IncludeFileSink& includes);

  /// Reads the unit header and tables at `unit_start` and runs its program;
  /// a program read by DWARF's rules takes its sequences from `ends`.
  /// Returns where the program's decoding stopped: the next unit starts there.
  std::size_t ReadLineUnit(std::size_t unit_start, SequenceCursor& ends);
  /// The row-less sequence of -f that names one include file.
  void EmitIncludeFileSequence(const FileEntry& entry) { files_.EmitIncludeFileSequence(entry); }

 private:
  std::size_t ReadVendorUnit(const LineUnitHeader& header);
  std::size_t ReadStandardUnit(std::size_t unit_start, SequenceCursor& ends);
  LineProgramSettings SettingsFor(const LineUnitHeader& header);

  RunContext& run_;
  const LineInput& input_;
  OutputFile& file_;
  LineRowTable rows_;
  LineUnitTables unit_;
  LineFileWriter files_;
  SpecialStepTable special_steps_;
};

/// Where a program that starts at `unit_start` ends by its unit_length, a
/// unit_length reaching past the end of the file ending it there.
std::size_t VendorProgramEnd(const ByteReader& reader, const LineUnitHeader& header);

}  // namespace quenmar::dwarf
