#include <string>
#include <string_view>

#include "common/text_match.h"
#include "ieee695/register_names.h"
#include "ieee695/symbol_batch.h"

namespace quenmar::ieee695 {
namespace {

struct TypeNameMapping {
  std::string_view from;
  std::string_view to;
};

// The viewer's short names of the compilers' integer types, first match wins.
constexpr TypeNameMapping kTypeNameMappings[] = {
    {"unsigned char", "Uchar"},  {"signed char", "char"},   {"unsigned short", "Ushort"},
    {"signed short", "short"},   {"unsigned int", "Uint"},  {"signed int", "int"},
    {"unsigned long", "Ulong"},  {"signed long", "long"},
};

std::string_view ShownTypeName(std::string_view typen) {
  if (typen.empty()) return "void";
  for (const TypeNameMapping& mapping : kTypeNameMappings) {
    if (MatchTypeName(typen, mapping.from)) return mapping.to;
  }
  return typen;
}

std::string_view IdentWord(std::uint32_t ident) {
  switch (ident) {
    case kIdentLabel: return "LABEL";
    case kIdentVariable: return "VARIABLE";
    case kIdentMember: return "MEMBER";
    case kIdentProgram: return "PROGRAM";
    case kIdentStaticProgram: return "S_PROGRAM";
    case kIdentLocalStatic: return "LOCAL_S";
    case kIdentLocalRegister: return "LOCAL_R";
    case kIdentLocalFrame: return "LOCAL_F";
    case kIdentUnit: return "UNIT";
    case kIdentNon: return "NON";
    default: return "";
  }
}

std::string KindWords(std::uint32_t kind) {
  std::string words;
  if (kind & kKindArray) words += "ARRAY ";
  if (kind & kKindPointer) words += "POINTER ";
  if (kind & kKindStruct) words += "STRUCT ";
  if (kind & kKindBit) words += "BIT ";
  return words.empty() ? "SIMPLE " : words;
}

// Sizes and register text, as the record is about to be written. A bit
// field keeps its sizes as they are.
void FinishSizesAndRegister(IeeeSymbol& record) {
  if (record.kind & kKindBit) return;
  record.total_byte = record.one_byte;
  if (record.kind & kKindArray) {
    std::uint32_t total = static_cast<std::uint32_t>(record.one_byte);
    for (int i = 1; i <= record.ele[0] && i <= kMaxArrayDimensions; ++i) {
      total *= static_cast<std::uint32_t>(record.ele[i]);
    }
    record.total_byte = static_cast<std::int32_t>(total);
  }
  if (record.regcode == 0) return;
  if (record.ident == kIdentLocalFrame) {
    record.regn = FormatText("@(.%d+FB)", record.regop1);
  } else {
    record.regn = IeeeRegisterName(record.regcode);
  }
}

// Counts every record and gives members the range of the structure above them.
void FinishBatch(RunContext& run, SymbolBatch& batch) {
  std::uint32_t range_start = 0, range_end = 0;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    IeeeSymbol& record = batch[i];
    run.CountSymbol();
    if (record.kind & kKindStruct) {
      range_start = record.fstart;
      range_end = record.fend;
    }
    if (record.ident == kIdentMember) {
      record.fstart = range_start;
      record.fend = range_end;
    }
    FinishSizesAndRegister(record);
  }
}

void WriteRecord(RunContext& run, OutputFile& file, const IeeeSymbol& r, int index, bool echo) {
  auto line = [&](const std::string& text) { run.WriteRecordLine(&file, text, echo); };
  line(FormatText(": index[%d]\n", index));
  line(FormatText("+ nest[%d]\n", r.nest));
  line(FormatText("+ name[%s]\n", r.name.c_str()));
  line(FormatText("+ location[0x%X]\n", r.location));
  line(FormatText("+ typen[%s]\n", std::string(ShownTypeName(r.typen)).c_str()));
  line(FormatText("+ ident[%s]\n", std::string(IdentWord(r.ident)).c_str()));
  line(FormatText("+ kind[%s]\n", KindWords(r.kind).c_str()));
  if (r.kind & kKindArray) {
    line(FormatText("+ ele[%d %d %d %d %d %d %d]\n", r.ele[0], r.ele[1], r.ele[2], r.ele[3],
                    r.ele[4], r.ele[5], r.ele[6]));
  }
  line(FormatText("+ fstart[0x%X]\n", r.fstart));
  line(FormatText("+ fend[0x%X]\n", r.fend));
  if (r.kind & kKindBit) {
    line(FormatText("+ bit_off[0x%X]\n", r.bit_off));
    line(FormatText("+ bit_size[0x%X]\n", r.bit_size));
  } else {
    line(FormatText("+ one_byte[%d]\n", r.one_byte));
    line(FormatText("+ total_byte[%d]\n", r.total_byte));
  }
  if (r.kind & kKindStruct) line(FormatText("+ struct_len[%d]\n", r.struct_len));
  if (!r.regn.empty()) {
    line(FormatText("+ regn[%s]\n", r.regn.c_str()));
    line(FormatText("+ regcode[0x%X]\n", r.regcode));
    line(FormatText("+ regop1[%d]\n", r.regop1));
    line(FormatText("+ regop2[%d]\n", r.regop2));
    if (r.floc.begin != 0 || r.floc.end != 0) {
      line(FormatText("+ floc[%d 0x%X 0x%X 0x%X %d ]\n", 0, r.floc.begin, r.floc.end,
                      r.floc.regcode, r.floc.regop1));
    }
  }
  line("=\n");
}

}  // namespace

void SymbolBatch::Begin() {
  records_.reserve(kMaxRecords);  // once: records then never move while members are added
  records_.clear();
  records_.emplace_back();
}

IeeeSymbol* SymbolBatch::Append() {
  if (records_.size() >= kMaxRecords) return nullptr;
  return &records_.emplace_back();
}

void WriteSymbolBatch(RunContext& run, OutputFile& file, SymbolBatch& batch, bool echo) {
  FinishBatch(run, batch);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i].name.empty()) continue;
    WriteRecord(run, file, batch[i], static_cast<int>(i), echo);
  }
}

}  // namespace quenmar::ieee695
