/*
 * Decodes one line-number unit per call into the work file, by one of two routes chosen from the
 * version and the input. Both routes trace the header, refill the shared file and directory
 * tables, tell the file writer that a unit starts, and then run the program into the shared row
 * table. The standard route also moves the caller's sequence cursor on. The offset returned is
 * where the caller reads the next unit.
 */
#include "dwarf/line/line_unit_reader.h"

#include "dwarf/line/line_pass.h"
#include "dwarf/line/standard_header.h"
#include "dwarf/line/standard_program.h"

namespace quenmar::dwarf {

std::size_t VendorProgramEnd(const ByteReader& reader, const LineUnitHeader& header) {
  // The 4 is the size of the length field, which its value leaves out: a unit at 0x100 with length
  // 0x20 ends at 0x124. Widening before the addition keeps a length near the 32-bit maximum from
  // wrapping where size_t is 64 bits.
  return reader.ClampEnd(header.unit_start, 4 + std::size_t{header.unit_length});
}

LineUnitReader::LineUnitReader(RunContext& run, const LineInput& input, OutputFile& file,
                               IncludeFileSink& includes)
    : run_(run), input_(input), file_(file), files_(run, file, unit_, includes) {}

std::size_t LineUnitReader::ReadLineUnit(std::size_t unit_start, SequenceCursor& ends) {
  // Further addresses and their count last until this call, so skipping it would carry the
  // previous unit's chains and used-up limit into this one.
  rows_.Clear();
  const std::uint32_t version = LineProgramVersion(input_.reader, unit_start);
  const std::size_t stop = DecodedAsStandard(input_, version, unit_start)
                               ? ReadStandardUnit(unit_start, ends)
                               : ReadVendorUnit(ReadLineUnitHeader(input_.reader, unit_start));
  // Runs once the program is done, so the marks tested are those left after the whole unit was
  // decoded.
  for (const FileEntry& file : unit_.files) {
    if (file.used_mark == 0) files_.RememberIncludeFile(file);
  }
  return stop;
}

std::size_t LineUnitReader::ReadVendorUnit(const LineUnitHeader& header) {
  const ByteReader& reader = input_.reader;
  TraceLineUnitHeader(run_, file_, reader, header);
  unit_.Clear();
  const std::size_t files_start =
      ReadDirectoryTable(run_, file_, reader, header.directory_offset(), unit_);
  ReadFileTable(run_, file_, reader, files_start, unit_);
  files_.StartUnit();

  return RunLineProgram(reader, SettingsFor(header), LineProgramOutput{run_, file_, rows_, files_},
                        header.program_start(), VendorProgramEnd(reader, header));
}

// The next unit starts where this one ends, wherever its program stopped.
std::size_t LineUnitReader::ReadStandardUnit(std::size_t unit_start, SequenceCursor& ends) {
  const ByteReader& reader = input_.reader;
  const StandardLineHeader header = ReadStandardLineHeader(reader, unit_start);
  TraceStandardLineHeader(run_, file_, header);
  unit_.Clear();
  ReadStandardTables(run_, file_, reader, header, LineStringSections{input_.line_str, input_.str},
                     unit_);
  files_.StartUnit();
  RunStandardLineProgram(reader, header, unit_, LineProgramOutput{run_, file_, rows_, files_},
                         ends, header.program_start, header.unit_end);
  return header.unit_end;
}

// The settings point at special_steps_ instead of holding a copy, so they are good until the next
// call prepares that table for another header.
LineProgramSettings LineUnitReader::SettingsFor(const LineUnitHeader& header) {
  special_steps_.Prepare(header.opcode_base, header.line_range, header.minimum_instruction_length);
  LineProgramSettings settings;
  settings.special_steps = &special_steps_;
  settings.minimum_instruction_length = header.minimum_instruction_length;
  settings.line_range = header.line_range;
  settings.opcode_base = header.opcode_base;
  settings.dwarf_version = input_.dwarf_version;
  settings.address_size = input_.address_size;
  settings.rx_target = input_.rx_target;
  return settings;
}

}  // namespace quenmar::dwarf
