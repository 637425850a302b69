#include "dwarf/symbols/member_links.h"
#include "dwarf/passes.h"
#include "dwarf/symbols/symbol_writer.h"

namespace quenmar::dwarf {
namespace {

// A nested structure's members follow its record directly; a structure met
// again inside itself shares the list of the expansion further out.
void LinkNestedList(const EntrySpans& spans, SymbolRecord& record, std::size_t i) {
  if ((record.kind & kKindStruct2P) != 0) {
    const MemberSpan span = Struct2PSpan(spans, record, i);
    record.mebtop = span.top;
    record.mebend = span.end;
  } else if ((record.kind & kKindStruct) != 0) {
    record.mebtop = static_cast<std::int32_t>(i + 1);
  }
}

}  // namespace

void GetDebugMemberAll(DwarfRun& dwarf, OutputFile& member_file) {
  MemberStore& store = dwarf.members;
  if (!store.exists()) return;
  SymbolRecord* records = store.records();
  const std::size_t count = store.count();
  const EntrySpans spans(records, count);
  for (std::size_t i = 0; i < count; ++i) {
    SymbolRecord& record = records[i];
    LinkNestedList(spans, record, i);
    if (record.name.empty()) record.name = FormatText("?%d", static_cast<int>(i));
    const SymbolRecord* next = i + 1 < count ? &records[i + 1] : nullptr;
    WriteSymbolRecord(dwarf, member_file, record, next, static_cast<int>(i));
  }
}

}  // namespace quenmar::dwarf
