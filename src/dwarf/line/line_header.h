#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/line/line_files.h"

namespace quenmar::dwarf {

/// The fields of a .debug_line unit header that the line pass keeps, read at
/// fixed offsets from the unit's start (32-bit DWARF only).
struct LineUnitHeader {
  std::size_t unit_start = 0;
  std::uint32_t unit_length = 0;
  std::uint32_t version = 0;
  std::uint32_t header_length = 0;
  std::uint32_t minimum_instruction_length = 0;
  std::uint32_t default_is_stmt = 0;
  std::uint32_t line_base = 0;  // shown only: special opcodes use a base of -1
  std::uint32_t line_range = 0;
  std::uint32_t opcode_base = 0;

  /// Units of version 3 and above carry 12 standard_opcode_lengths, older
  /// ones 9; the header's opcode_base does not move the directory list.
  bool dwarf3_layout() const { return version >= 3; }
  std::size_t standard_opcode_count() const { return dwarf3_layout() ? 12 : 9; }
  std::size_t directory_offset() const { return unit_start + (dwarf3_layout() ? 27 : 24); }
  std::size_t program_start() const { return unit_start + 10 + header_length; }

};

/// Decodes the fixed header fields of the unit at `unit_start`.
LineUnitHeader ReadLineUnitHeader(const ByteReader& reader, std::size_t unit_start);

/// The -d dump of the header fields.
void TraceLineUnitHeader(RunContext& run, OutputFile& file, const ByteReader& reader,
                         const LineUnitHeader& header);

/// Reads include_directories from `pos` into `unit`: zero-terminated names
/// up to an empty one. Returns the position after the byte that ended the
/// list. Names beyond the 256th are passed over, so that the file table is
/// still found where the list really ends, but not kept.
std::size_t ReadDirectoryTable(RunContext& run, OutputFile& file, const ByteReader& reader,
                               std::size_t pos, LineUnitTables& unit);

/// Reads file_names from `pos` while the next byte is not 0 and fewer than
/// 256 entries were read; a unit without files gets one empty entry.
void ReadFileTable(RunContext& run, OutputFile& file, const ByteReader& reader, std::size_t pos,
                   LineUnitTables& unit);

}  // namespace quenmar::dwarf
