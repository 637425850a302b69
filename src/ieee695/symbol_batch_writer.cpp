#include <string>
#include <string_view>

#include "common/record_words.h"
#include "common/text_append.h"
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

// A text field shows what "%s" of it shows: the characters before a zero byte.
std::string_view Shown(std::string_view text) { return text.substr(0, text.find('\0')); }

// The record lines, built without printf (a large file writes millions).
class RecordWriter {
 public:
  RecordWriter(RunContext& run, OutputFile& file, bool echo) : run_(run), file_(file), echo_(echo) {}

  // "+ <field>[<text>]"
  void TextField(std::string_view field, std::string_view text) {
    Start(field).Text(Shown(text));
    End();
  }
  // "+ <field>[0x%X]"
  void HexField(std::string_view field, std::uint32_t value) {
    Start(field).Text("0x").Hex(value);
    End();
  }
  // "+ <field>[%d]"
  void SignedField(std::string_view field, std::int32_t value) {
    Start(field).Signed(value);
    End();
  }
  // ": index[%d]"
  void Index(int index) {
    line_.clear();
    line_.Text(": index[").Signed(index).Text("]\n");
    Put();
  }
  void Elements(const IeeeSymbol& r) {
    Start("ele");
    for (std::size_t i = 0; i < 7; ++i) {
      if (i > 0) line_.Char(' ');
      line_.Signed(r.ele[i]);
    }
    End();
  }
  // "+ floc[%d 0x%X 0x%X 0x%X %d ]"
  void Floc(const IeeeSymbol& r) {
    Start("floc").Text("0 0x").Hex(r.floc.begin).Text(" 0x").Hex(r.floc.end).Text(" 0x");
    line_.Hex(r.floc.regcode).Char(' ').Signed(r.floc.regop1).Char(' ');
    End();
  }
  void Close() {
    line_.clear();
    line_.Text("=\n");
    Put();
  }

 private:
  TextLine& Start(std::string_view field) {
    line_.clear();
    return line_.Text("+ ").Text(field).Char('[');
  }
  void End() {
    line_.Text("]\n");
    Put();
  }
  void Put() { run_.WriteRecordLine(&file_, line_.view(), echo_); }

  RunContext& run_;
  OutputFile& file_;
  bool echo_;
  TextLine line_;
};

void WriteRecord(RunContext& run, OutputFile& file, const IeeeSymbol& r, int index, bool echo) {
  RecordWriter out(run, file, echo);
  out.Index(index);
  out.SignedField("nest", r.nest);
  out.TextField("name", r.name.view());
  out.HexField("location", r.location);
  out.TextField("typen", ShownTypeName(r.typen.view()));
  out.TextField("ident", IdentWord(r.ident));
  out.TextField("kind", KindWords(r.kind));
  if (r.kind & kKindArray) out.Elements(r);
  out.HexField("fstart", r.fstart);
  out.HexField("fend", r.fend);
  if (r.kind & kKindBit) {
    out.HexField("bit_off", r.bit_off);
    out.HexField("bit_size", r.bit_size);
  } else {
    out.SignedField("one_byte", r.one_byte);
    out.SignedField("total_byte", r.total_byte);
  }
  if (r.kind & kKindStruct) out.SignedField("struct_len", static_cast<std::int32_t>(r.struct_len));
  if (!r.regn.empty()) {
    out.TextField("regn", r.regn.view());
    out.HexField("regcode", r.regcode);
    out.SignedField("regop1", r.regop1);
    out.SignedField("regop2", r.regop2);
    if (r.floc.begin != 0 || r.floc.end != 0) out.Floc(r);
  }
  out.Close();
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
