// The record block of the viewer's symbol and member files: one ": index"
// line, the "+ field[...]" lines in their fixed order, the location rows and
// the closing "=".
#include "common/crlf_text.h"
#include "dwarf/location/location.h"
#include "common/record_words.h"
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

// The field writers take the field's line start ("+ <field>[") as a literal,
// so that its length is known and its copy is made of a few moves: the
// symbol file has millions of these lines.
template <std::size_t N>
using LineStart = const char (&)[N];

// "+ <field>[0x%X]\n"
template <std::size_t N>
void WriteHexField(CrLfText& out, LineStart<N> start, std::uint32_t value) {
  out.Plain({start, N - 1}).Plain("0x").Hex(value).Plain("]\r\n");
}

// "+ <field>[%d]\n"
template <std::size_t N>
void WriteDecimalField(CrLfText& out, LineStart<N> start, std::int32_t value) {
  out.Plain({start, N - 1}).Signed(value).Plain("]\r\n");
}

// "+ <field>[%s]\n": a text field ends at its first zero byte, as C text does.
template <std::size_t N>
void WriteTextField(CrLfText& out, LineStart<N> start, const char* text) {
  out.Plain({start, N - 1}).CText(text).Plain("]\r\n");
}

// "+ <field>[%s]\n" of a fixed word of the viewer (it holds no zero byte).
template <std::size_t N>
void WriteWordField(CrLfText& out, LineStart<N> start, std::string_view words) {
  out.Plain({start, N - 1}).Plain(words).Plain("]\r\n");
}

// "<mark> floc[%d 0x%X 0x%X 0x%X %d %d]" without the line end.
void PutLocationRow(CrLfText& out, char mark, int index, const FlocRow& row) {
  out.Char(mark).Plain(" floc[").Signed(index).Plain(" 0x").Hex(row.begin);
  out.Plain(" 0x").Hex(row.end).Plain(" 0x").Hex(row.regcode).Char(' ').Signed(row.regop1);
  out.Char(' ').Signed(row.regop2).Char(']');
}

void WriteLocationRows(CrLfText& out, const SymbolRecord& r, bool row_selection,
                       TargetFamily target) {
  for (std::size_t k = 0; k < kFlocRows; ++k) {
    const FlocRow& row = r.floc[k];
    if (row.begin == 0 && row.end == 0) return;
    const int index = static_cast<int>(k);
    if (!row_selection) {
      PutLocationRow(out, '+', index, row);
    } else if (IsSelectableRow(row, target)) {
      PutLocationRow(out, '-', index, row);
    } else {
      PutLocationRow(out, '/', index, row);
      out.Char('[').Signed(static_cast<int>(row.position)).Char(']');
    }
    out.EndLine();
  }
}

void WriteHeadLines(RunContext& run, CrLfText& file, const SymbolRecord& r, int index) {
  file.Plain(": index[").Signed(index).Char(']').EndLine();
  if (run.options().entry_lines != kOff) {
    WriteHexField(file, "+ entry[", r.entry);
    WriteHexField(file, "+ entry2[", r.entry2);
  }
  WriteDecimalField(file, "+ nest[", r.nest);
  if (!r.struct_name.empty()) WriteTextField(file, "+ struct[", r.struct_name.c_str());
  WriteTextField(file, "+ name[", r.name.c_str());
  WriteHexField(file, "+ location[", r.location);
  WriteTextField(file, "+ typen[", r.typen.c_str());
  WriteWordField(file, "+ ident[", IdentWord(r.ident));
  WriteWordField(file, "+ kind[", KindWords(r.kind));
}

// "+ <field>[%d]\n" with the place of its digits.
template <std::size_t N>
void WriteDecimalFieldAt(CrLfText& out, LineStart<N> start, std::int32_t value,
                         std::size_t& begin, std::size_t& end) {
  out.Plain({start, N - 1});
  begin = out.view().size();
  out.Signed(value);
  end = out.view().size();
  out.Plain("]\r\n");
}

void WriteShapeLines(CrLfText& file, const SymbolRecord& r, MemberRangeSpot* spot) {
  if ((r.kind & kKindStruct) != 0) {
    MemberRangeSpot unused;
    MemberRangeSpot& at = spot != nullptr ? *spot : unused;
    WriteDecimalFieldAt(file, "+ mebtop[", r.mebtop, at.mebtop_begin, at.mebtop_end);
    WriteDecimalFieldAt(file, "+ mebend[", r.mebend, at.mebend_begin, at.mebend_end);
    at.found = true;
  }
  if ((r.kind & kKindArray) != 0) {
    file.Plain("+ ele[").Signed(r.ele[0]);
    for (std::size_t i = 1; i < r.ele.size(); ++i) file.Char(' ').Signed(r.ele[i]);
    file.Char(']').EndLine();
  }
  WriteHexField(file, "+ fstart[", ValidFrom(r));
  WriteHexField(file, "+ fend[", ValidTo(r));
  if ((r.kind & kKindBit) != 0) {
    WriteHexField(file, "+ bit_off[", r.bit_off);
    WriteHexField(file, "+ bit_size[", r.bit_size);
  } else {
    WriteDecimalField(file, "+ one_byte[", r.one_byte);
    WriteDecimalField(file, "+ total_byte[", r.total_byte);
  }
  if ((r.kind & kKindStruct) != 0) {
    WriteDecimalField(file, "+ struct_len[", static_cast<std::int32_t>(r.struct_len));
  }
}

// The row choice of RX structure locals is made before regn is tested, so a
// chosen row can give a record its register lines.
void WriteRegisterLines(CrLfText& file, SymbolRecord& r, std::uint32_t e_machine,
                        TargetFamily target) {
  const bool row_selection = InRowSelectionMode(r, e_machine);
  if (row_selection) SelectRegisterRow(r, target);
  if (r.regn.empty()) return;
  WriteTextField(file, "+ regn[", r.regn.c_str());
  WriteHexField(file, "+ regcode[", r.regcode);
  WriteDecimalField(file, "+ regop1[", r.regop1);
  WriteDecimalField(file, "+ regop2[", r.regop2);
  WriteLocationRows(file, r, row_selection, target);
}

}  // namespace

bool FormatSymbolRecord(DwarfRun& dwarf, CrLfText& block, SymbolRecord& record,
                        const SymbolRecord* next, int written_index, MemberRangeSpot* spot) {
  if (PassedOver(record, next)) return false;
  const std::uint32_t e_machine = dwarf.elf.header.e_machine;
  const TargetFamily target = TargetFor(e_machine);
  MapTypeNameInPlace(record, target);
  WriteHeadLines(dwarf.run, block, record, written_index);
  WriteShapeLines(block, record, spot);
  WriteRegisterLines(block, record, e_machine, target);
  block.Plain("=").EndLine();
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
