#include "driver/elf_run.h"

#include <optional>

#include "common/output_headers.h"
#include "driver/line_file_finisher.h"
#include "driver/line_part.h"
#include "dwarf/symbols/member_store.h"
#include "dwarf/passes.h"
#include "elf/section_table.h"
#include "elf/srecord_writer.h"
#include "elf/symbol_table.h"
#include "platform/scratch_store.h"

namespace quenmar {
namespace {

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
void TakeLines(RunContext& run, dwarf::DwarfRun& dwarf, ElfOutputs& out,
               std::optional<LinePartThread>& beside) {
  run.PutMessage("GetDebugLineAll()\n");
  if (!beside) {
    dwarf::GetDebugLineAll(dwarf, out.line_work);
    return;
  }
  out.line_part = beside->Finish(dwarf.elf.dwarf.dwarf_version);
  if (!out.line_part->messages.empty()) run.PutMessage(out.line_part->messages);
  run.counters().lines += out.line_part->lines;
}

// The passes in the order the viewer's files need them: sections first,
// location lists before the walk that uses them, the line program after it.
// The line program needs nothing of the walk but the DWARF version it
// leaves, nor any ELF symbol, so without a trace it is decoded beside the
// location lists, the symbol table and the walk.
void RunPasses(RunContext& run, dwarf::DwarfRun& dwarf, ElfOutputs& out,
               const OutputFileSet& names, ByteReader& reader, elf::ElfSymbolTable& symbols) {
  run.PutMessage("GetSection()\n");
  elf::GetSection(run, reader, dwarf.elf, out.symbol);
  std::optional<LinePartThread> beside;
  // Without a trace the line part posts nothing the walk's messages could
  // interleave with, and (without -d) reads its work file back as it writes
  // it instead of putting it on disk.
  if (TraceStaysOff(run.options())) beside.emplace(run.options(), reader, dwarf.elf, names);
  if (run.options().no_locals == kOff) {
    run.PutMessage("GetDebugLocAll()\n");
    dwarf::GetDebugLocAll(dwarf, out.symbol);
  }
  run.PutMessage("GetDebugSymTabAll()\n");
  elf::GetDebugSymTabAll(run, reader, dwarf.elf, symbols, out.symbol);
  run.PutMessage("GetDebugInfoAll()\n");
  dwarf::GetDebugInfoAll(dwarf, out.symbol);
  TakeLines(run, dwarf, out, beside);
  if (dwarf.members.exists()) {
    OutputFile member;
    if (member.Create(names.member)) {
      WriteSymbolFileHeader(member, run.options());
      run.PutMessage("GetDebugMemberAll()\n");
      dwarf::GetDebugMemberAll(dwarf, member);
      run.CloseOutput(member);
    }
  }
  if (out.srecord.is_open()) elf::WriteSRecordImage(out.srecord, names.srecord, reader, dwarf.elf);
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

// Everything but the line file; returns the DWARF version the walk left.
// The member scratch store and the walk's tables are gone before the line
// file is built.
int RunElfFiles(RunContext& run, ByteReader& reader, const OutputFileSet& names,
                ElfOutputs& out) {
  platform::ScratchStore store;
  store.Create(dwarf::kMemberStoreBytes);  // without it the member file is left out

  elf::ElfFile elf;
  elf::ElfSymbolTable symbols;
  if (!CreateOutputs(run, out, names)) {
    out.Close(run);
    return 0;
  }
  dwarf::DwarfRun dwarf{run, reader, elf, symbols, dwarf::MemberStore(store.base(), store.size())};
  RunPasses(run, dwarf, out, names, reader, symbols);
  out.Close(run);
  return static_cast<int>(elf.dwarf.dwarf_version);
}

}  // namespace

void RunElfSequence(RunContext& run, ByteReader& reader, const OutputFileSet& names) {
  ElfOutputs out;
  const int dwarf_version = RunElfFiles(run, reader, names, out);
  FinishLines(run, out, names, dwarf_version);
}

}  // namespace quenmar
