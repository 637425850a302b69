#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/line/line_files.h"
#include "dwarf/line/line_header.h"
#include "dwarf/line/line_opcode.h"
#include "dwarf/line/line_rows.h"

namespace quenmar::dwarf {

/// What a unit's program needs besides its bytes: the header values, the
/// DWARF version in effect for the run, the address size and the target.
struct LineProgramSettings {
  std::uint32_t minimum_instruction_length = 1;
  std::uint32_t line_range = 0;
  std::uint32_t opcode_base = 0;
  std::uint32_t dwarf_version = 2;
  std::uint32_t address_size = 4;
  /// RX targets record rows only on DW_LNS_copy and special opcodes, not at
  /// the address before a special opcode's advance nor on a line advance
  /// that follows an extended opcode.
  bool rx_target = false;
  /// The special opcodes' steps for these header values (always given).
  const SpecialStepTable* special_steps = nullptr;
};

/// The parts of one pass that a unit's program writes through.
struct LineProgramOutput {
  RunContext& run;
  OutputFile& file;
  LineRowTable& rows;
  LineFileWriter& files;
};

/// Runs the line-number program in [start, end): one sequence of the line
/// work file, from its start line to its end line. Returns where decoding
/// stopped. Rows recorded after the last end of sequence or file change are
/// not written.
std::size_t RunLineProgram(const ByteReader& reader, const LineProgramSettings& settings,
                           LineProgramOutput out, std::size_t start, std::size_t end);

/// Where RunLineProgram stops decoding [start, end): after the opcode that
/// reaches `end`.
std::size_t LineProgramStop(const ByteReader& reader, const LineProgramSettings& settings,
                            std::size_t start, std::size_t end);

}  // namespace quenmar::dwarf
