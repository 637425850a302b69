// The record block of the viewer's symbol and member files: one ": index"
// line, the "+ field[...]" lines in their fixed order, the location rows and
// the closing "=".
#include "dwarf/location.h"
#include "dwarf/record_words.h"
#include "dwarf/symbol_writer.h"
#include "dwarf/typen_mapping.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {
namespace {

bool IsFrameOrRegisterLocal(const SymbolRecord& r) {
  return r.ident == kIdentLocalRegister || r.ident == kIdentLocalFrame;
}

// Records the viewer cannot place: a member-list head without any address,
// and an array declared without its size.
bool PassedOver(const SymbolRecord& r, const SymbolRecord* next) {
  if (r.name.empty()) return true;
  if (r.location == 0 && r.located == 0 && next != nullptr && next->ident == kIdentMember) {
    return true;
  }
  return (r.kind & kKindArray) != 0 && r.ele[0] >= 1 && r.ele[1] == 0;
}

void MapTypeNameInPlace(SymbolRecord& r, TargetFamily target) {
  const MappedTypeName mapped = MapTypeName(r.typen, r.one_byte);
  const bool long_long = mapped.long_long;
  r.typen = FixedText<33>(mapped.text);  // copy first: `mapped.text` may view r.typen
  if (long_long && IsFrameOrRegisterLocal(r) && PairRegisterPieces(r)) {
    FormatRegisterName(target, r.regn, r.regcode, r.regop1, r.regop2);
  }
}

// On RX a structure local lives in several places over its range; the viewer
// shows the register-relative rows at expression position 0 and keeps the
// others as comments.
bool InRowSelectionMode(const SymbolRecord& r, std::uint32_t e_machine) {
  return e_machine == elf::kMachineRx && IsFrameOrRegisterLocal(r) &&
         (r.kind & kKindStruct) != 0 && (r.kind & kKindPointer) == 0;
}

bool IsSelectableRow(const FlocRow& row, TargetFamily target) {
  return row.position == 0 && IsRegisterRelative(target, row.regcode);
}

// The first selectable row gives the record its register and regn; without
// one the record keeps what the location rules set.
void SelectRegisterRow(SymbolRecord& r, TargetFamily target) {
  for (const FlocRow& row : r.floc) {
    if (!IsSelectableRow(row, target)) continue;
    FormatRegisterName(target, r.regn, row.regcode, row.regop1, row.regop2);
    r.regcode = row.regcode;
    r.regop1 = row.regop1;
    r.regop2 = row.regop2;
    return;
  }
}

std::uint32_t ValidFrom(const SymbolRecord& r) {
  return r.fstart != 0 ? r.fstart : r.floc[0].begin;
}

std::uint32_t ValidTo(const SymbolRecord& r) {
  if (r.fend != 0) return r.fend;
  for (std::size_t k = kFlocRows; k-- > 0;) {
    if (r.floc[k].end != 0) return r.floc[k].end;
  }
  return 0;
}

void WriteLocationRows(RunContext& run, OutputFile& file, const SymbolRecord& r,
                       bool row_selection, TargetFamily target) {
  for (std::size_t k = 0; k < kFlocRows; ++k) {
    const FlocRow& row = r.floc[k];
    if (row.begin == 0 && row.end == 0) return;
    const int index = static_cast<int>(k);
    if (!row_selection) {
      run.WriteFormat(&file, "+ floc[%d 0x%X 0x%X 0x%X %d %d]\n", index, row.begin, row.end,
                      row.regcode, row.regop1, row.regop2);
    } else if (IsSelectableRow(row, target)) {
      run.WriteFormat(&file, "- floc[%d 0x%X 0x%X 0x%X %d %d]\n", index, row.begin, row.end,
                      row.regcode, row.regop1, row.regop2);
    } else {
      run.WriteFormat(&file, "/ floc[%d 0x%X 0x%X 0x%X %d %d][%d]\n", index, row.begin, row.end,
                      row.regcode, row.regop1, row.regop2, static_cast<int>(row.position));
    }
  }
}

void WriteHeadLines(RunContext& run, OutputFile& file, const SymbolRecord& r, int index) {
  run.WriteFormat(&file, ": index[%d]\n", index);
  if (run.options().entry_lines != kOff) {
    run.WriteFormat(&file, "+ entry[0x%X]\n", r.entry);
    run.WriteFormat(&file, "+ entry2[0x%X]\n", r.entry2);
  }
  run.WriteFormat(&file, "+ nest[%d]\n", r.nest);
  if (!r.struct_name.empty()) run.WriteFormat(&file, "+ struct[%s]\n", r.struct_name.c_str());
  run.WriteFormat(&file, "+ name[%s]\n", r.name.c_str());
  run.WriteFormat(&file, "+ location[0x%X]\n", r.location);
  run.WriteFormat(&file, "+ typen[%s]\n", r.typen.c_str());
  run.WriteFormat(&file, "+ ident[%s]\n", std::string(IdentWord(r.ident)).c_str());
  run.WriteFormat(&file, "+ kind[%s]\n", KindWords(r.kind).c_str());
}

void WriteShapeLines(RunContext& run, OutputFile& file, const SymbolRecord& r) {
  if ((r.kind & kKindStruct) != 0) {
    run.WriteFormat(&file, "+ mebtop[%d]\n", r.mebtop);
    run.WriteFormat(&file, "+ mebend[%d]\n", r.mebend);
  }
  if ((r.kind & kKindArray) != 0) {
    run.WriteFormat(&file, "+ ele[%d %d %d %d %d %d %d]\n", r.ele[0], r.ele[1], r.ele[2],
                    r.ele[3], r.ele[4], r.ele[5], r.ele[6]);
  }
  run.WriteFormat(&file, "+ fstart[0x%X]\n", ValidFrom(r));
  run.WriteFormat(&file, "+ fend[0x%X]\n", ValidTo(r));
  if ((r.kind & kKindBit) != 0) {
    run.WriteFormat(&file, "+ bit_off[0x%X]\n", r.bit_off);
    run.WriteFormat(&file, "+ bit_size[0x%X]\n", r.bit_size);
  } else {
    run.WriteFormat(&file, "+ one_byte[%d]\n", r.one_byte);
    run.WriteFormat(&file, "+ total_byte[%d]\n", r.total_byte);
  }
  if ((r.kind & kKindStruct) != 0) {
    run.WriteFormat(&file, "+ struct_len[%d]\n", static_cast<int>(r.struct_len));
  }
}

// The row choice of RX structure locals is made before regn is tested, so a
// chosen row can give a record its register lines.
void WriteRegisterLines(RunContext& run, OutputFile& file, SymbolRecord& r,
                        std::uint32_t e_machine, TargetFamily target) {
  const bool row_selection = InRowSelectionMode(r, e_machine);
  if (row_selection) SelectRegisterRow(r, target);
  if (r.regn.empty()) return;
  run.WriteFormat(&file, "+ regn[%s]\n", r.regn.c_str());
  run.WriteFormat(&file, "+ regcode[0x%X]\n", r.regcode);
  run.WriteFormat(&file, "+ regop1[%d]\n", r.regop1);
  run.WriteFormat(&file, "+ regop2[%d]\n", r.regop2);
  WriteLocationRows(run, file, r, row_selection, target);
}

}  // namespace

int WriteSymbolRecord(DwarfRun& dwarf, OutputFile& file, SymbolRecord& record,
                      const SymbolRecord* next, int written_index) {
  if (PassedOver(record, next)) return 0;
  const std::uint32_t e_machine = dwarf.elf.header.e_machine;
  const TargetFamily target = TargetFor(e_machine);
  MapTypeNameInPlace(record, target);
  WriteHeadLines(dwarf.run, file, record, written_index);
  WriteShapeLines(dwarf.run, file, record);
  WriteRegisterLines(dwarf.run, file, record, e_machine, target);
  dwarf.run.WriteFormat(&file, "=\n");
  return 1;
}

}  // namespace quenmar::dwarf
