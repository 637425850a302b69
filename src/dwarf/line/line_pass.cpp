#include "dwarf/line/line_pass.h"

#include "dwarf/line/line_header.h"
#include "dwarf/passes.h"

namespace quenmar::dwarf {

void GetDebugLineAll(DwarfRun& dwarf, OutputFile& line_work_file) {
  const elf::SectionHeader* section = dwarf.elf.Section(dwarf.elf.dwarf.debug_line);
  if (section == nullptr || section->sh_offset == 0) return;
  // A section reaching past the end of the file ends where the file ends.
  const std::size_t end = dwarf.reader.ClampEnd(section->sh_offset, section->sh_size);
  LinePass(dwarf, line_work_file).ReadSection(section->sh_offset, end);
}

LinePass::LinePass(DwarfRun& dwarf, OutputFile& line_work_file)
    : dwarf_(dwarf), file_(line_work_file), files_(dwarf.run, line_work_file, unit_, includes_) {}

void LinePass::ReadSection(std::size_t start, std::size_t end) {
  RunContext& run = dwarf_.run;
  includes_.Clear();
  int ordinal = 0;
  for (std::size_t pos = start; pos < end; ++ordinal) {
    rows_.Clear();
    run.TraceFormat(&file_,
                    "/<<<<<<<<<<<<<<<<<<<< .debug_line Section [% 3d] >>>>>>>>>>>>>>>>>>>>\n",
                    ordinal);
    pos = ReadLineUnit(pos);
  }
  if (run.options().include_files == kOff) return;
  for (const FileEntry& entry : includes_.entries()) {
    if (entry.used_mark == 0) files_.EmitIncludeFileSequence(entry);
  }
}

std::size_t LinePass::ReadLineUnit(std::size_t unit_start) {
  RunContext& run = dwarf_.run;
  const ByteReader& reader = dwarf_.reader;
  const LineUnitHeader header = ReadLineUnitHeader(reader, unit_start);
  TraceLineUnitHeader(run, file_, reader, header);
  unit_.Clear();
  const std::size_t files_start = ReadDirectoryTable(run, file_, reader, header, unit_);
  ReadFileTable(run, file_, reader, files_start, unit_);

  // A unit_length reaching past the end of the file ends the program there.
  const std::size_t program_end = reader.ClampEnd(unit_start, 4 + std::size_t{header.unit_length});
  const std::size_t stop = RunLineProgram(reader, SettingsFor(header),
                                          LineProgramOutput{run, file_, rows_, files_},
                                          header.program_start(), program_end);
  for (const FileEntry& file : unit_.files) {
    if (file.used_mark == 0) files_.RememberIncludeFile(file);
  }
  return stop;
}

LineProgramSettings LinePass::SettingsFor(const LineUnitHeader& header) {
  special_steps_.Prepare(header.opcode_base, header.line_range, header.minimum_instruction_length);
  LineProgramSettings settings;
  settings.special_steps = &special_steps_;
  settings.minimum_instruction_length = header.minimum_instruction_length;
  settings.line_range = header.line_range;
  settings.opcode_base = header.opcode_base;
  settings.dwarf_version = dwarf_.elf.dwarf.dwarf_version;
  settings.address_size = dwarf_.elf.dwarf.address_size;
  settings.rx_target = dwarf_.elf.header.e_machine == elf::kMachineRx;
  return settings;
}

}  // namespace quenmar::dwarf
