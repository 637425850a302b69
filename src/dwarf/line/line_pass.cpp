#include "dwarf/line/line_pass.h"

#include <algorithm>

#include "dwarf/line/line_header.h"
#include "dwarf/line/standard_header.h"
#include "dwarf/line/standard_program.h"

namespace quenmar::dwarf {

LineInput LineInputFor(const ByteReader& reader, const elf::ElfFile& elf, const UnitChain& units) {
  LineInput input;
  input.reader = reader;
  if (const elf::SectionHeader* section = elf.Section(elf.dwarf.debug_line)) {
    input.section_start = section->sh_offset;
    input.section_size = section->sh_size;
  }
  input.dwarf_version = units.last_version;
  input.foreign_programs = units.foreign_line_programs;
  input.address_size = elf.dwarf.address_size;
  input.rx_target = elf.header.e_machine == elf::kMachineRx;
  input.line_str = SectionViewOf(reader, elf, elf.dwarf.debug_line_str);
  input.str = SectionViewOf(reader, elf, elf.dwarf.debug_str);
  return input;
}

bool DecodedAsStandard(const LineInput& input, std::uint32_t header_version,
                       std::size_t unit_start) {
  if (header_version >= 4) return true;
  const std::size_t offset = unit_start - input.section_start;
  return std::binary_search(input.foreign_programs.begin(), input.foreign_programs.end(), offset);
}

void GetDebugLineAll(RunContext& run, const LineInput& input, OutputFile& line_work_file) {
  if (input.section_start == 0) return;
  // A section reaching past the end of the file ends where the file ends.
  const std::size_t end = input.reader.ClampEnd(input.section_start, input.section_size);
  LinePass(run, input, line_work_file).ReadSection(input.section_start, end);
}

LinePass::LinePass(RunContext& run, const LineInput& input, OutputFile& line_work_file)
    : run_(run),
      input_(input),
      file_(line_work_file),
      files_(run, line_work_file, unit_, includes_) {}

void LinePass::ReadSection(std::size_t start, std::size_t end) {
  includes_.Clear();
  sequence_ends_.Clear();
  sequence_ends_read_ = false;
  section_end_ = end;
  int ordinal = 0;
  for (std::size_t pos = start; pos < end; ++ordinal) {
    rows_.Clear();
    run_.TraceFormat(&file_,
                     "/<<<<<<<<<<<<<<<<<<<< .debug_line Section [% 3d] >>>>>>>>>>>>>>>>>>>>\n",
                     ordinal);
    pos = ReadLineUnit(pos);
  }
  if (run_.options().include_files == kOff) return;
  for (const FileEntry& entry : includes_.entries()) {
    if (entry.used_mark == 0) files_.EmitIncludeFileSequence(entry);
  }
}

std::size_t LinePass::ReadLineUnit(std::size_t unit_start) {
  const std::uint32_t version = LineProgramVersion(input_.reader, unit_start);
  const bool standard = DecodedAsStandard(input_, version, unit_start);
  if (standard && !sequence_ends_read_) ScanSequenceEnds(unit_start);
  const std::size_t stop = standard
                               ? ReadStandardUnit(unit_start)
                               : ReadVendorUnit(ReadLineUnitHeader(input_.reader, unit_start));
  for (const FileEntry& file : unit_.files) {
    if (file.used_mark == 0) files_.RememberIncludeFile(file);
  }
  return stop;
}

namespace {

// A unit_length reaching past the end of the file ends the program there.
std::size_t VendorProgramEnd(const ByteReader& reader, const LineUnitHeader& header) {
  return reader.ClampEnd(header.unit_start, 4 + std::size_t{header.unit_length});
}

}  // namespace

template <typename Scan>
void LinePass::ForEachStandardProgram(std::size_t from, Scan&& scan) {
  const ByteReader& reader = input_.reader;
  LineProgramSettings settings;
  settings.dwarf_version = input_.dwarf_version;
  settings.address_size = input_.address_size;
  for (std::size_t pos = from; pos < section_end_;) {
    const std::uint32_t version = LineProgramVersion(reader, pos);
    if (DecodedAsStandard(input_, version, pos)) {
      const StandardLineHeader header = ReadStandardLineHeader(reader, pos);
      scan(header);
      pos = header.unit_end;
    } else {
      const LineUnitHeader header = ReadLineUnitHeader(reader, pos);
      pos = LineProgramStop(reader, settings, header.program_start(),
                            VendorProgramEnd(reader, header));
    }
  }
}

// Sequences of vendor programs, and of programs before the first one read
// by DWARF's rules, are not counted: their end rows keep their rules.
void LinePass::ScanSequenceEnds(std::size_t from) {
  sequence_ends_read_ = true;
  const ByteReader& reader = input_.reader;
  ForEachStandardProgram(from, [&](const StandardLineHeader& header) {
    sequence_ends_.ScanEnds(reader, header);
  });
  sequence_ends_.Resolve();
  ForEachStandardProgram(from, [&](const StandardLineHeader& header) {
    sequence_ends_.ScanRows(reader, header);
  });
}

std::size_t LinePass::ReadVendorUnit(const LineUnitHeader& header) {
  const ByteReader& reader = input_.reader;
  TraceLineUnitHeader(run_, file_, reader, header);
  unit_.Clear();
  const std::size_t files_start =
      ReadDirectoryTable(run_, file_, reader, header.directory_offset(), unit_);
  ReadFileTable(run_, file_, reader, files_start, unit_);

  return RunLineProgram(reader, SettingsFor(header), LineProgramOutput{run_, file_, rows_, files_},
                        header.program_start(), VendorProgramEnd(reader, header));
}

// The next unit starts where this one ends, wherever its program stopped.
std::size_t LinePass::ReadStandardUnit(std::size_t unit_start) {
  const ByteReader& reader = input_.reader;
  const StandardLineHeader header = ReadStandardLineHeader(reader, unit_start);
  TraceStandardLineHeader(run_, file_, header);
  unit_.Clear();
  ReadStandardTables(run_, file_, reader, header, LineStringSections{input_.line_str, input_.str},
                     unit_);
  RunStandardLineProgram(reader, header, unit_, LineProgramOutput{run_, file_, rows_, files_},
                         sequence_ends_, header.program_start, header.unit_end);
  return header.unit_end;
}

LineProgramSettings LinePass::SettingsFor(const LineUnitHeader& header) {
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
