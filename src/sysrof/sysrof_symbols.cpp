// The flat symbol listing: debug symbol records name a symbol and its
// address, the symbol type record that follows gives its data type, and an
// array record right after that gives its dimensions.
#include "sysrof/record_fields.h"
#include "sysrof/symbol_type_text.h"
#include "sysrof/sysrof_converter.h"
#include "sysrof/sysrof_record.h"

namespace quenmar::sysrof {
namespace {

constexpr std::uint8_t kStorageGlobal = 2;
constexpr std::uint8_t kStorageLocal = 4;
constexpr unsigned kKindFunction = 1;
constexpr unsigned kKindScope = 3;

bool ListedKind(unsigned kind) { return kind == 0 || kind == kKindFunction || kind == kKindScope; }

}  // namespace

// A record too short for the fields its storage class calls for is dropped
// whole, as a record of another kind would be.
void SysrofConverter::ActOnDebugSymbol() {
  symbol_name_.clear();
  symbol_address_ = 0;
  pending_kind_.reset();
  const DebugSymbolFields symbol = DecodeDebugSymbol(RecordCursor(record_), address_width_);
  if (!symbol.complete || !symbol.described || !ListedKind(symbol.kind)) return;

  pending_kind_ = symbol.kind;
  symbol_name_ = symbol.name;
  if (symbol.kind == kKindScope) scope_name_ = symbol.name;
  if (symbol.storage_class != kStorageGlobal && symbol.storage_class != kStorageLocal) {
    pending_kind_.reset();
    return;
  }
  run_.CountSymbol();
  symbol_address_ = section_bases_[symbol.section] + symbol.offset;
  if (symbol.storage_class == kStorageLocal) {
    // A local symbol carries the module it belongs to: the source file, or
    // the enclosing scope when the scope flag is set.
    symbol_name_ += '@';
    symbol_name_ += symbol.scope_flag == 0 ? file_name_.view() : scope_name_.view();
    return;
  }
  symbol_name_ = symbol.second_name;
  if (symbol.kind == kKindFunction) {
    // A function has no symbol type of its own: it is listed at once.
    // ("0x%08.8lX % -65s %s\n": precision 8 and the blank flag add nothing.)
    run_.WriteFormat(symbols_, "0x%08lX %-65s %s\n", static_cast<unsigned long>(symbol_address_),
                     symbol_name_.c_str(), kVoidTypeText.data());
    pending_kind_.reset();
  }
}

// A symbol type record cut short by its record's end is dropped with the
// pending symbol; one without a pending symbol is passed over.
SysrofConverter::Step SysrofConverter::ActOnSymbolType(std::size_t& pos) {
  if (!pending_kind_) return Step::kGoOn;
  pending_kind_.reset();
  const SymbolTypeFields type = DecodeSymbolType(RecordCursor(record_), address_width_);
  if (!type.complete) return Step::kGoOn;
  const std::string_view type_text = SymbolTypeText(type.type_class, type.size);
  run_.WriteFormat(symbols_, "0x%08lX %-65s %.*s ", static_cast<unsigned long>(symbol_address_),
                   symbol_name_.c_str(), static_cast<int>(type_text.size()), type_text.data());

  // Only the very next record may be the symbol's array record. The end of
  // the image, or a record cut off by it, is simply not an array record.
  const RecordRead next = pos < image_.size() ? ReadSysrofRecord(image_, pos, look_ahead_)
                                              : RecordRead{RecordStatus::kCutOff};
  if (next.status == RecordStatus::kBadChecksum || next.status == RecordStatus::kShortFragment) {
    run_.WriteFormat(symbols_, "\n");
    return Step::kFail;
  }
  if (next.status == RecordStatus::kComplete && next.type == kArrayRecord) {
    pos = next.next;
    WriteArrayDimensions();
  } else {
    run_.WriteFormat(symbols_, "\n");
  }
  return Step::kGoOn;
}

// "[count dim1 ... dimN ]", each number followed by a blank.
void SysrofConverter::WriteArrayDimensions() {
  const ArrayFields array = DecodeArray(RecordCursor(look_ahead_), address_width_);
  if (array.count == 0) {
    run_.WriteFormat(symbols_, "\n");
    return;
  }
  std::string text = "[" + FormatText("%d ", static_cast<int>(array.count));
  for (const std::int32_t dimension : array.dimensions) text += FormatText("%d ", dimension);
  text += "]\n";
  symbols_->Write(text);
}

}  // namespace quenmar::sysrof
