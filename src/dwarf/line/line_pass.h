#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_chain.h"
#include "dwarf/line/line_files.h"
#include "dwarf/line/line_program.h"
#include "dwarf/line/line_rows.h"
#include "dwarf/line/sequence_ends.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// What the line pass reads: the image, where .debug_line lies in it, and
/// the values of the run its programs are decoded with.
struct LineInput {
  ByteReader reader;
  std::size_t section_start = 0;  // image position of .debug_line; 0: none
  std::size_t section_size = 0;   // as declared; the image may end before
  /// The version of the last unit header the .debug_info walk reads
  /// (UnitChain): it chooses the standard opcodes' meanings under the
  /// vendor rules.
  std::uint32_t dwarf_version = 2;
  /// The section offsets of the programs that GCC and LLVM units name,
  /// ascending (UnitChain).
  std::vector<std::uint32_t> foreign_programs;
  std::uint32_t address_size = 4;  // the first unit's, for DW_LNE_set_address
  bool rx_target = false;
  /// Where the names of DWARF 5 file tables may lie.
  SectionView line_str;
  SectionView str;
};

/// The line pass's input from what GetSection found and what the units of
/// .debug_info say of the programs.
LineInput LineInputFor(const ByteReader& reader, const elf::ElfFile& elf, const UnitChain& units);

/// A program is decoded as DWARF defines it when its header's version is 4
/// or more or a GCC or LLVM unit names it; every other one by the vendor
/// compilers' fixed rules, whatever the numbers of its header.
bool DecodedAsStandard(const LineInput& input, std::uint32_t header_version,
                       std::size_t unit_start);

/// Decodes the .debug_line programs into the line work file.
void GetDebugLineAll(RunContext& run, const LineInput& input, OutputFile& line_work_file);

/// The state of one .debug_line pass: the row table, the tables of the unit
/// being read and the include-file list. Everything lives for one pass, so
/// a second conversion in the same process starts from nothing.
class LinePass {
 public:
  LinePass(RunContext& run, const LineInput& input, OutputFile& line_work_file);

  /// Decodes every unit of the section [start, end) and, with -f, writes the
  /// row-less sequences of the files no unit used as its source file.
  void ReadSection(std::size_t start, std::size_t end);
  /// Reads the unit header and tables at `unit_start` and runs its program.
  /// Returns where the program's decoding stopped: the next unit starts there.
  std::size_t ReadLineUnit(std::size_t unit_start);

 private:
  std::size_t ReadVendorUnit(const LineUnitHeader& header);
  std::size_t ReadStandardUnit(std::size_t unit_start);
  LineProgramSettings SettingsFor(const LineUnitHeader& header);
  /// Before the first program read by DWARF's rules: reads the sequence
  /// ends of it and of every program after it up to the section's end.
  void ScanSequenceEnds(std::size_t from);
  /// Calls `scan` with the header of each such program from `from` on,
  /// stepping over the others as ReadLineUnit does.
  template <typename Scan>
  void ForEachStandardProgram(std::size_t from, Scan&& scan);

  RunContext& run_;
  const LineInput& input_;
  OutputFile& file_;
  LineRowTable rows_;
  LineUnitTables unit_;
  IncludeFileList includes_;
  LineFileWriter files_;
  SpecialStepTable special_steps_;
  SequenceEnds sequence_ends_;
  bool sequence_ends_read_ = false;
  std::size_t section_end_ = 0;
};

}  // namespace quenmar::dwarf
