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
#include "dwarf/line/decoded_line_unit.h"
#include "dwarf/line/line_unit_reader.h"
#include "dwarf/line/line_unit_workers.h"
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

/// Decodes the .debug_line programs into the line work file; without a
/// trace on up to `threads` threads, the file's bytes the same. Returns how
/// many units reader threads decoded.
std::size_t GetDebugLineAll(RunContext& run, const LineInput& input, OutputFile& line_work_file,
                            unsigned threads = 1);

/// One .debug_line pass: the include-file list and the sequence ends, which
/// join the units of the section, and the reader of the units. Everything
/// lives for one pass, so a second conversion in the same process starts
/// from nothing.
///
/// With reader threads, the units are decoded apart where the unit_length
/// chain of their headers puts them and written in unit order; a unit whose
/// program stops elsewhere, or whose sequences are not counted as planned,
/// ends that, and the pass reads the rest itself.
class LinePass {
 public:
  LinePass(RunContext& run, const LineInput& input, OutputFile& line_work_file);

  /// Decodes every unit of the section [start, end) and, with -f, writes the
  /// row-less sequences of the files no unit used as its source file.
  void ReadSection(std::size_t start, std::size_t end, unsigned threads = 1);
  /// The units of the last section that reader threads decoded.
  std::size_t units_read_apart() const { return units_read_apart_; }

 private:
  /// Reads the unit at `unit_start` itself; returns where the next starts.
  std::size_t ReadLineUnit(std::size_t unit_start);
  /// Reads units on `threads` - 1 reader threads from `start` on, the pass
  /// writing what they decoded; returns where the pass
  /// goes on by itself (the section's end when every unit was read).
  std::size_t ReadUnitsApart(std::size_t start, unsigned threads);
  /// The units along the unit_length chain from `start`.
  std::vector<PlannedLineUnit> PlanUnits(std::size_t start) const;
  /// Gives each planned unit its cursor in the sequence ends, scanning them
  /// from the first unit read by DWARF's rules.
  void PlanSequences(std::vector<PlannedLineUnit>& plan, unsigned threads);
  /// Writes what a reader thread decoded as if read here.
  void TakeDecoded(const DecodedLineUnit& unit);
  /// Before the first program read by DWARF's rules: reads the sequence
  /// ends of it and of every program after it up to the section's end,
  /// their first readings on up to `threads` threads.
  void ScanSequenceEnds(std::size_t from, unsigned threads = 1);
  /// Forgets the sequence ends and the cursor in them.
  void ClearSequenceEnds();
  /// Calls `scan` with the header of each such program from `from` on,
  /// stepping over the others as ReadLineUnit does.
  template <typename Scan>
  void ForEachStandardProgram(std::size_t from, Scan&& scan);
  bool StandardAt(std::size_t unit_start) const;

  RunContext& run_;
  const LineInput& input_;
  OutputFile& file_;
  IncludeFileList includes_;
  LineUnitReader reader_;
  SequenceEnds sequence_ends_;
  SequenceCursor cursor_{sequence_ends_, 0};
  bool sequence_ends_read_ = false;
  std::size_t sequence_ends_from_ = 0;  // the unit they were scanned from
  std::size_t section_end_ = 0;
  std::size_t units_read_apart_ = 0;
};

}  // namespace quenmar::dwarf
