#include "driver/elf_run.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "common/output_headers.h"
#include "driver/beside_thread.h"
#include "driver/line_file_finisher.h"
#include "driver/line_part.h"
#include "dwarf/passes.h"
#include "dwarf/symbols/member_store.h"
#include "elf/section_table.h"
#include "elf/srecord_writer.h"
#include "elf/symbol_table.h"
#include "platform/processors.h"
#include "platform/scratch_store.h"

namespace quenmar {
namespace {

// QUENMAR_WALK_THREADS=N gives the .debug_info walk N threads, and the line
// part N reader threads (1 keeps each on one, as on a machine of one
// processor); by default they take the processors the run may use. The
// files are the same either way; the tests compare them.
unsigned WalkThreads() {
  const char* value = std::getenv("QUENMAR_WALK_THREADS");
  if (value != nullptr) {
    char* end = nullptr;
    const unsigned long threads = std::strtoul(value, &end, 10);
    if (end != value && *end == '\0' && threads >= 1) {
      return static_cast<unsigned>(std::min<unsigned long>(threads, 1024));
    }
  }
  return platform::UsableProcessors();
}

// The open files of one ELF run; each closes when the run ends.
struct ElfOutputs {
  OutputFile line_work;
  OutputFile symbol;
  OutputFile srecord;
  /// Present when the line part ran beside the walk: it built the line file
  /// itself, and the line work file kept only its header.
  std::optional<LinePartOutcome> line_part;

  // Closes every file, naming each one a failed write cut short.
  void Close(RunContext& run) {
    run.CloseOutput(line_work);
    run.CloseOutput(symbol);
    run.CloseOutput(srecord);
  }
};

// Creates the line work file and the symbol file with their headers and,
// with -a, the S-record file; false when the run cannot go on.
bool CreateOutputs(RunContext& run, ElfOutputs& out, const OutputFileSet& names) {
  if (!out.line_work.Create(names.line_work)) return false;
  WriteLineFileHeader(out.line_work, run.options());
  if (!out.symbol.Create(names.symbol)) return false;
  WriteSymbolFileHeader(out.symbol, run.options());
  if (!names.srecord.empty()) out.srecord.Create(names.srecord);
  return true;
}

// The line programs after the walk: decoded here, or taken over from the
// line part that ran beside the walk, its messages and count as if decoded
// here.
void TakeLines(RunContext& run, const dwarf::LineInput& lines, ElfOutputs& out,
               std::optional<LinePartThread>& beside) {
  run.PutMessage("GetDebugLineAll()\n");
  if (!beside) {
    dwarf::GetDebugLineAll(run, lines, out.line_work);
    return;
  }
  out.line_part = beside->Finish();
  if (!out.line_part->messages.empty()) run.PutMessage(out.line_part->messages);
  run.counters().lines += out.line_part->lines;
}

// The passes in the order the viewer's files need them: sections first,
// location lists before the walk that uses them, the line program after it.
// The line program needs nothing of the walk but the version of the last
// unit header it reads and which programs GCC and LLVM units name, known
// from the unit chain read before the walk, nor any ELF symbol, so without a
// trace it is decoded beside the location lists, the symbol table and the
// walk. The S-record image needs only the sections and is written beside
// them too, with or without a trace (it posts nothing). Returns the version
// the line programs were decoded with.
std::uint32_t RunPasses(RunContext& run, dwarf::DwarfRun& dwarf, elf::ElfFile& elf,
                        ElfOutputs& out, const OutputFileSet& names, ByteReader& reader,
                        elf::ElfSymbolTable& symbols) {
  run.PutMessage("GetSection()\n");
  elf::GetSection(run, reader, elf, out.symbol);
  dwarf::ReadDwarfInputs(dwarf.inputs);
  const dwarf::LineInput lines = dwarf::LineInputFor(reader, elf, dwarf.inputs.units);
  std::optional<BesideThread> image;
  if (out.srecord.is_open()) {
    // The image reads only the ELF headers and the input, settled once the
    // sections are known, and writes only its own file.
    image.emplace([&out, &names, image_reader = reader, &elf] {
      elf::WriteSRecordImage(out.srecord, names.srecord, image_reader, elf);
    });
  }
  std::optional<LinePartThread> beside;
  // Without a trace the line part posts nothing the walk's messages could
  // interleave with, and (without -d) reads its work file back as it writes
  // it instead of putting it on disk.
  if (TraceStaysOff(run.options())) {
    beside.emplace(run.options(), lines, names, dwarf.walk_threads);
  }
  if (run.options().no_locals == kOff) {
    run.PutMessage("GetDebugLocAll()\n");
    dwarf::GetDebugLocAll(dwarf, out.symbol);
  }
  run.PutMessage("GetDebugSymTabAll()\n");
  elf::GetDebugSymTabAll(run, reader, elf, symbols, out.symbol);
  run.PutMessage("GetDebugInfoAll()\n");
  dwarf::GetDebugInfoAll(dwarf, out.symbol);
  TakeLines(run, lines, out, beside);
  if (dwarf.members.exists()) {
    OutputFile member;
    if (member.Create(names.member)) {
      WriteSymbolFileHeader(member, run.options());
      run.PutMessage("GetDebugMemberAll()\n");
      dwarf::GetDebugMemberAll(dwarf, member);
      run.CloseOutput(member);
    }
  }
  if (image) image->Finish();
  return lines.dwarf_version;
}

// Builds the line file from the closed line work file, or names it when the
// line part built it beside the walk and a write failed.
void FinishLines(RunContext& run, const ElfOutputs& out, const OutputFileSet& names,
                 int dwarf_version) {
  const bool cut = out.line_part ? out.line_part->line_file_cut
                                 : !FinishLineFile(run.options(), names.line, names.line_work,
                                                   dwarf_version);
  if (cut) run.NoteCutOutput(names.line);
}

// Everything but the line file; returns the DWARF version the line programs
// were decoded with, or nothing when the run could not create its files.
// The member scratch store and the walk's tables are gone before the line
// file is built.
std::optional<int> RunElfFiles(RunContext& run, ByteReader& reader, const OutputFileSet& names,
                               ElfOutputs& out) {
  platform::ScratchStore store;
  store.Create(dwarf::kMemberStoreBytes);  // without it the member file is left out

  elf::ElfFile elf;
  elf::ElfSymbolTable symbols;
  if (!CreateOutputs(run, out, names)) {
    out.Close(run);
    return std::nullopt;
  }
  dwarf::DwarfInputs inputs(reader, elf, symbols);
  dwarf::DwarfRun dwarf{run, inputs, dwarf::MemberStore(store.base(), store.size())};
  dwarf.walk_threads = WalkThreads();
  const std::uint32_t line_version = RunPasses(run, dwarf, elf, out, names, reader, symbols);
  out.Close(run);
  return static_cast<int>(line_version);
}

}  // namespace

void RunElfSequence(RunContext& run, ByteReader& reader, const OutputFileSet& names) {
  ElfOutputs out;
  // Without its work file or symbol file the run has no line entry, and the
  // driver removes the line file at the end: it is not made at all, so
  // that a missing folder is reported once.
  const std::optional<int> dwarf_version = RunElfFiles(run, reader, names, out);
  if (dwarf_version) FinishLines(run, out, names, *dwarf_version);
}

}  // namespace quenmar
