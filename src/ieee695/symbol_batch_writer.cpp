#include <string>
#include <string_view>

#include "common/crlf_text.h"
#include "common/integer_type_names.h"
#include "common/record_block.h"
#include "common/record_words.h"
#include "common/text_append.h"
#include "common/total_bytes.h"
#include "ieee695/register_names.h"
#include "ieee695/symbol_batch.h"

namespace quenmar::ieee695 {
namespace {

// The viewer's type name: the short name of an integer type, "void" for
// none.
std::string_view ShownTypeName(std::string_view typen) {
  if (typen.empty()) return "void";
  return ShortIntegerTypeName(typen).value_or(typen);
}

// Sizes and register text, as the record is about to be written. A bit
// field keeps its sizes as they are.
void FinishSizesAndRegister(IeeeSymbol& record) {
  if (record.kind & kKindBit) return;
  record.total_byte = TotalBytes(record.kind, record.one_byte, record.ele);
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

// With -d, each line of a record is also posted, "/" in front (see
// RunContext::WriteRecordLine): the lines are gathered one at a time.
class EchoedLines {
 public:
  EchoedLines(RunContext& run, OutputFile& file) : run_(run), file_(file) {}

  EchoedLines& Plain(std::string_view text) { return Text(text); }
  EchoedLines& Text(std::string_view text) {
    line_.Text(text);
    return *this;
  }
  EchoedLines& Char(char c) {
    line_.Char(c);
    return *this;
  }
  EchoedLines& Hex(std::uint32_t value) {
    line_.Hex(value);
    return *this;
  }
  EchoedLines& Signed(std::int32_t value) {
    line_.Signed(value);
    return *this;
  }
  EchoedLines& EndLine() {
    line_.Char('\n');
    run_.WriteRecordLine(&file_, line_.view(), true);
    line_.clear();
    return *this;
  }

 private:
  RunContext& run_;
  OutputFile& file_;
  TextLine line_;
};

// "+ floc[0 0x%X 0x%X 0x%X %d ]": the one location row an IEEE-695 record has.
template <class Lines>
void WriteLocationRow(Lines& lines, const LocationRow& row) {
  lines.Plain("+ floc[0 0x").Hex(row.begin).Plain(" 0x").Hex(row.end).Plain(" 0x");
  lines.Hex(row.regcode).Char(' ').Signed(row.regop1).Plain(" ]").EndLine();
}

template <class Lines>
void WriteRecord(Lines& lines, const IeeeSymbol& r, int index) {
  RecordBlockWriter<Lines> out(lines);
  out.Index(index);
  out.Decimal("+ nest[", r.nest);
  out.Text("+ name[", r.name.view());
  out.Hex("+ location[", r.location);
  out.Text("+ typen[", ShownTypeName(r.typen.view()));
  out.Words("+ ident[", IdentWord(r.ident));
  out.Words("+ kind[", KindWords(r.kind));
  if (r.kind & kKindArray) out.Elements(r.ele);
  out.Hex("+ fstart[", r.fstart);
  out.Hex("+ fend[", r.fend);
  out.Sizes(SizesOf(r));
  if (!r.regn.empty()) {
    out.Register(RegisterOf(r));
    if (r.floc.begin != 0 || r.floc.end != 0) WriteLocationRow(lines, r.floc);
  }
  out.Close();
}

void WriteRecord(RunContext& run, OutputFile& file, const IeeeSymbol& r, int index, bool echo) {
  if (echo) {
    EchoedLines lines(run, file);
    WriteRecord(lines, r, index);
    return;
  }
  CrLfText block;
  WriteRecord(block, r, index);
  file.Write(block);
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
