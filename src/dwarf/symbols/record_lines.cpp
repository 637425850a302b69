// The record block of the viewer's symbol and member files: one ": index"
// line, the "+ field[...]" lines in their fixed order, the location rows and
// the closing "=".
#include "common/crlf_text.h"
#include "common/record_block.h"
#include "common/record_words.h"
#include "dwarf/location/location.h"
#include "dwarf/symbols/location_row_text.h"
#include "dwarf/symbols/symbol_writer.h"
#include "dwarf/symbols/typen_mapping.h"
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

void WriteLocationRows(CrLfText& out, const SymbolRecord& r, bool row_selection,
                       TargetFamily target) {
  for (std::size_t k = 0; k < kFlocRows; ++k) {
    const FlocRow& row = r.floc[k];
    if (row.begin == 0 && row.end == 0) return;
    const int index = static_cast<int>(k);
    if (!row_selection) {
      PutLocationRow(out, '+', index, row, nullptr);
    } else if (IsSelectableRow(row, target)) {
      PutLocationRow(out, '-', index, row, nullptr);
    } else {
      const auto position = static_cast<std::int32_t>(row.position);
      PutLocationRow(out, '/', index, row, &position);
    }
  }
}

void WriteHeadLines(RunContext& run, RecordBlockWriter<>& out, const SymbolRecord& r, int index) {
  out.Index(index);
  if (run.options().entry_lines != kOff) {
    out.Hex("+ entry[", r.entry);
    out.Hex("+ entry2[", r.entry2);
  }
  out.Decimal("+ nest[", r.nest);
  if (!r.struct_name.empty()) out.Text("+ struct[", r.struct_name.view());
  out.Text("+ name[", r.name.view());
  out.Hex("+ location[", r.location);
  out.Text("+ typen[", r.typen.view());
  out.Words("+ ident[", IdentWord(r.ident));
  out.Words("+ kind[", KindWords(r.kind));
}

// The member range of a structure is known only when its members are
// stored: its digits are kept where the caller asks for them.
void WriteMemberRange(RecordBlockWriter<>& out, const SymbolRecord& r, MemberRangeSpot* spot) {
  const DigitSpan top = out.DecimalAt("+ mebtop[", r.mebtop);
  const DigitSpan end = out.DecimalAt("+ mebend[", r.mebend);
  if (spot == nullptr) return;
  spot->mebtop_begin = top.begin;
  spot->mebtop_end = top.end;
  spot->mebend_begin = end.begin;
  spot->mebend_end = end.end;
  spot->found = true;
}

void WriteShapeLines(RecordBlockWriter<>& out, const SymbolRecord& r, MemberRangeSpot* spot) {
  if ((r.kind & kKindStruct) != 0) WriteMemberRange(out, r, spot);
  if ((r.kind & kKindArray) != 0) out.Elements(r.ele);
  out.Hex("+ fstart[", ValidFrom(r));
  out.Hex("+ fend[", ValidTo(r));
  out.Sizes(SizesOf(r));
}

// The row choice of RX structure locals is made before regn is tested, so a
// chosen row can give a record its register lines.
void WriteRegisterLines(RecordBlockWriter<>& out, SymbolRecord& r, std::uint32_t e_machine,
                        TargetFamily target) {
  const bool row_selection = InRowSelectionMode(r, e_machine);
  if (row_selection) SelectRegisterRow(r, target);
  if (r.regn.empty()) return;
  out.Register(RegisterOf(r));
  WriteLocationRows(out.lines(), r, row_selection, target);
}

}  // namespace

bool FormatSymbolRecord(DwarfRun& dwarf, CrLfText& block, SymbolRecord& record,
                        const SymbolRecord* next, int written_index, MemberRangeSpot* spot) {
  if (PassedOver(record, next)) return false;
  const std::uint32_t e_machine = dwarf.inputs.elf.header.e_machine;
  const TargetFamily target = TargetFor(e_machine);
  MapTypeNameInPlace(record, target);
  RecordBlockWriter<> out(block);
  WriteHeadLines(dwarf.run, out, record, written_index);
  WriteShapeLines(out, record, spot);
  WriteRegisterLines(out, record, e_machine, target);
  out.Close();
  return true;
}

int WriteSymbolRecord(DwarfRun& dwarf, OutputFile& file, SymbolRecord& record,
                      const SymbolRecord* next, int written_index) {
  CrLfText block;
  if (!FormatSymbolRecord(dwarf, block, record, next, written_index, nullptr)) return 0;
  file.Write(block);
  return 1;
}

}  // namespace quenmar::dwarf
