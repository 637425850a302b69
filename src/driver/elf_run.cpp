#include "driver/elf_run.h"

#include "common/output_headers.h"
#include "dwarf/member_store.h"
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

// The passes in the order the viewer's files need them: sections first,
// location lists before the walk that uses them, the line program after it.
void RunPasses(RunContext& run, dwarf::DwarfRun& dwarf, ElfOutputs& out,
               const OutputFileSet& names, ByteReader& reader, elf::ElfSymbolTable& symbols) {
  run.PutMessage("GetSection()\n");
  elf::GetSection(run, reader, dwarf.elf, out.symbol);
  if (run.options().no_locals == kOff) {
    run.PutMessage("GetDebugLocAll()\n");
    dwarf::GetDebugLocAll(dwarf, out.symbol);
  }
  run.PutMessage("GetDebugSymTabAll()\n");
  elf::GetDebugSymTabAll(run, reader, dwarf.elf, symbols, out.symbol);
  run.PutMessage("GetDebugInfoAll()\n");
  dwarf::GetDebugInfoAll(dwarf, out.symbol);
  run.PutMessage("GetDebugLineAll()\n");
  dwarf::GetDebugLineAll(dwarf, out.line_work);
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

}  // namespace

int RunElfSequence(RunContext& run, ByteReader& reader, const OutputFileSet& names) {
  platform::ScratchStore store;
  store.Create(dwarf::kMemberStoreBytes);  // without it the member file is left out

  elf::ElfFile elf;
  elf::ElfSymbolTable symbols;
  ElfOutputs out;
  if (!CreateOutputs(run, out, names)) {
    out.Close(run);
    return 0;
  }
  dwarf::DwarfRun dwarf{run, reader, elf, symbols, dwarf::MemberStore(store.base(), store.size())};
  RunPasses(run, dwarf, out, names, reader, symbols);
  out.Close(run);
  return static_cast<int>(elf.dwarf.dwarf_version);
}

}  // namespace quenmar
