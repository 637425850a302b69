#include "dwarf/line/line_pass.h"

#include <algorithm>

#include "dwarf/line/line_header.h"
#include "dwarf/line/standard_header.h"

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

std::size_t GetDebugLineAll(RunContext& run, const LineInput& input, OutputFile& line_work_file,
                            unsigned threads) {
  if (input.section_start == 0) return 0;
  // A section reaching past the end of the file ends where the file ends.
  const std::size_t end = input.reader.ClampEnd(input.section_start, input.section_size);
  LinePass pass(run, input, line_work_file);
  pass.ReadSection(input.section_start, end, threads);
  return pass.units_read_apart();
}

LinePass::LinePass(RunContext& run, const LineInput& input, OutputFile& line_work_file)
    : run_(run),
      input_(input),
      file_(line_work_file),
      reader_(run, input, line_work_file, includes_) {}

// The trace writes into the work file as it decodes: only a pass without
// one reads units on reader threads.
void LinePass::ReadSection(std::size_t start, std::size_t end, unsigned threads) {
  includes_.Clear();
  ClearSequenceEnds();
  section_end_ = end;
  units_read_apart_ = 0;
  std::size_t pos = start;
  if (threads > 1 && !run_.tracing()) pos = ReadUnitsApart(start, threads);
  for (int ordinal = 0; pos < end; ++ordinal) {
    run_.TraceFormat(&file_,
                     "/<<<<<<<<<<<<<<<<<<<< .debug_line Section [% 3d] >>>>>>>>>>>>>>>>>>>>\n",
                     ordinal);
    pos = ReadLineUnit(pos);
  }
  if (run_.options().include_files == kOff) return;
  for (const FileEntry& entry : includes_.entries()) {
    if (entry.used_mark == 0) reader_.EmitIncludeFileSequence(entry);
  }
}

bool LinePass::StandardAt(std::size_t unit_start) const {
  return DecodedAsStandard(input_, LineProgramVersion(input_.reader, unit_start), unit_start);
}

std::size_t LinePass::ReadLineUnit(std::size_t unit_start) {
  if (!sequence_ends_read_ && StandardAt(unit_start)) ScanSequenceEnds(unit_start);
  return reader_.ReadLineUnit(unit_start, cursor_);
}

// A unit read apart is taken only where the pass itself would read next,
// with the cursor it would have there; from the first other one on, the
// pass reads by itself. Sequence ends scanned from a unit the pass never
// reached are forgotten: it scans them again from its own first unit read
// by DWARF's rules.
std::size_t LinePass::ReadUnitsApart(std::size_t start, unsigned threads) {
  std::vector<PlannedLineUnit> plan = PlanUnits(start);
  if (plan.size() < 2) return start;
  PlanSequences(plan, threads);
  bool scan_start_reached = false;
  std::size_t pos = start;
  {
    LineUnitWorkers workers(run_.options(), input_, sequence_ends_, plan, threads - 1);
    for (std::size_t k = 0; k < plan.size() && pos < section_end_; ++k) {
      const DecodedLineUnit* unit = workers.Take(k);
      if (unit == nullptr || unit->start != pos || unit->first_sequence != cursor_.next()) break;
      if (sequence_ends_read_ && pos == sequence_ends_from_) scan_start_reached = true;
      TakeDecoded(*unit);
      ++units_read_apart_;
      pos = unit->stop;
      workers.Release(k);
      if (file_.drops_entry_rows()) workers.PassDropsEntryRows();
    }
  }
  if (sequence_ends_read_ && !scan_start_reached) ClearSequenceEnds();
  return pos;
}

void LinePass::TakeDecoded(const DecodedLineUnit& unit) {
  if (!unit.messages.empty()) run_.PutMessage(unit.messages);
  unit.record.WriteInto(file_);
  unit.includes.HandTo(includes_);
  run_.counters().lines += unit.lines;
  cursor_ = SequenceCursor(sequence_ends_, unit.next_sequence);
}

// The next unit is expected where the unit_length ends this one (a vendor
// program that runs past it is found when the pass takes the unit); a
// length that does not reach past the unit's start ends the plan.
std::vector<PlannedLineUnit> LinePass::PlanUnits(std::size_t start) const {
  const ByteReader& reader = input_.reader;
  std::vector<PlannedLineUnit> plan;
  for (std::size_t pos = start; pos < section_end_;) {
    plan.push_back(PlannedLineUnit{pos, 0});
    const std::size_t next = StandardAt(pos)
                                 ? ReadStandardLineHeader(reader, pos).unit_end
                                 : VendorProgramEnd(reader, ReadLineUnitHeader(reader, pos));
    if (next <= pos) break;
    pos = next;
  }
  return plan;
}

void LinePass::PlanSequences(std::vector<PlannedLineUnit>& plan, unsigned threads) {
  std::size_t programs = 0;
  for (PlannedLineUnit& unit : plan) {
    if (!StandardAt(unit.start)) {
      unit.first_sequence = sequence_ends_.FirstSequenceOf(programs);
      continue;
    }
    if (!sequence_ends_read_) ScanSequenceEnds(unit.start, threads);
    unit.first_sequence = sequence_ends_.FirstSequenceOf(programs++);
  }
}

void LinePass::ClearSequenceEnds() {
  sequence_ends_.Clear();
  sequence_ends_read_ = false;
  sequence_ends_from_ = 0;
  cursor_ = SequenceCursor(sequence_ends_, 0);
}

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
// by DWARF's rules, are not counted: their end rows keep their rules. The
// first readings of the programs need nothing of one another; the second
// ones, which mark the rows they meet, go in reading order.
void LinePass::ScanSequenceEnds(std::size_t from, unsigned threads) {
  sequence_ends_read_ = true;
  sequence_ends_from_ = from;
  const ByteReader& reader = input_.reader;
  std::vector<StandardLineHeader> headers;
  ForEachStandardProgram(from,
                         [&](const StandardLineHeader& header) { headers.push_back(header); });
  std::vector<SequenceEnds::ProgramSequences> programs(headers.size());
  ForEachOnThreads(headers.size(), threads, [&](std::size_t i) {
    programs[i] = SequenceEnds::ReadProgramEnds(reader, headers[i]);
  });
  for (const SequenceEnds::ProgramSequences& program : programs) sequence_ends_.AddProgram(program);
  sequence_ends_.Resolve();
  for (const StandardLineHeader& header : headers) sequence_ends_.ScanRows(reader, header);
}

}  // namespace quenmar::dwarf
