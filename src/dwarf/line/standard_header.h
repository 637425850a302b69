#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/line/line_files.h"

namespace quenmar::dwarf {

/// A .debug_line unit header as DWARF 2 to 5 define it, for the units of
/// GCC and LLVM: the header's own line_base, line_range and opcode_base, its
/// standard_opcode_lengths, 64-bit DWARF, and the fields DWARF 4 and 5 add.
struct StandardLineHeader {
  std::size_t unit_start = 0;
  std::size_t unit_end = 0;       // never past the image
  std::size_t tables_start = 0;   // after standard_opcode_lengths
  std::size_t program_start = 0;  // never past unit_end
  std::uint32_t version = 0;
  unsigned offset_size = 4;       // 8 in 64-bit DWARF
  std::uint32_t address_size = 0;  // DWARF 5 only
  std::uint32_t minimum_instruction_length = 1;
  std::uint32_t maximum_operations_per_instruction = 1;  // DWARF 4 and 5
  std::uint32_t default_is_stmt = 0;
  std::int32_t line_base = 0;
  std::uint32_t line_range = 0;
  std::uint32_t opcode_base = 0;
  /// The operand counts of opcodes 1 to opcode_base - 1.
  std::vector<std::uint8_t> standard_opcode_lengths;
};

/// The version field of the unit at `unit_start`, after a 32- or 64-bit
/// unit_length.
std::uint32_t LineProgramVersion(const ByteReader& reader, std::size_t unit_start);

/// Reads the header of the unit at `unit_start`. A unit_length or
/// header_length beyond the image ends there.
StandardLineHeader ReadStandardLineHeader(const ByteReader& reader, std::size_t unit_start);

/// The -d dump of the header fields.
void TraceStandardLineHeader(RunContext& run, OutputFile& file, const StandardLineHeader& header);

/// Where DWARF 5 directory and file names may point.
struct LineStringSections {
  const SectionView& line_str;
  const SectionView& str;
};

/// Reads the directory and file tables into `unit`: the zero-ended lists of
/// DWARF 2 to 4 (directories from 1, files from 1) or the entry-format tables
/// of DWARF 5 (both from 0, file 0 being the primary source file).
void ReadStandardTables(RunContext& run, OutputFile& file, const ByteReader& reader,
                        const StandardLineHeader& header, const LineStringSections& strings,
                        LineUnitTables& unit);

}  // namespace quenmar::dwarf
