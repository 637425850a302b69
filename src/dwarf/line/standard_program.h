#pragma once
#include <cstddef>

#include "common/byte_reader.h"
#include "dwarf/line/line_files.h"
#include "dwarf/line/line_program.h"
#include "dwarf/line/sequence_ends.h"
#include "dwarf/line/standard_header.h"

namespace quenmar::dwarf {

/// Runs the program of a unit read by DWARF's rules in [start, end): one
/// sequence of the line work file. Rows are the rows a DWARF decoder shows
/// (no row before a special opcode's advance, none on a line advance), and
/// each goes to the file in effect: the rows of one file wait until the
/// program switches files or ends a sequence, and are written after that
/// file's directory and file lines. DW_LNE_define_file adds to `unit`.
/// A sequence's end row is left out when `ends` says another sequence has
/// a row at its end address. Returns where decoding stopped.
std::size_t RunStandardLineProgram(const ByteReader& reader, const StandardLineHeader& header,
                                   LineUnitTables& unit, LineProgramOutput out,
                                   SequenceCursor& ends, std::size_t start, std::size_t end);

}  // namespace quenmar::dwarf
