// The location rows and -d trace lines of a list's entries.
#include "dwarf/location/location_rows.h"

#include <algorithm>

#include "dwarf/location/expression_kind.h"
#include "dwarf/location/location_codes.h"

namespace quenmar::dwarf {

LocationRows::Decoded LocationRows::DecodeExpression(const ByteReader& bytes, std::size_t offset,
                                                     std::uint32_t length,
                                                     const ListEntryRange& entry) {
  std::int64_t remaining = length;
  entry_ops_.clear();
  Decoded decoded{offset, false};
  while (remaining > 0) {
    if (offset >= bytes.size()) {
      decoded = {bytes.size(), true};
      break;
    }
    DecodedOp decoded_op;
    decoded_op.code = bytes.U8(offset);
    const std::size_t next = DecodeLocationOp(bytes, offset, ops_, decoded_op.op,
                                              dwarf_.run.tracing() ? &decoded_op.text : nullptr);
    entry_ops_.push_back(std::move(decoded_op));
    remaining -= static_cast<std::int64_t>(next - offset);
    offset = next;
    decoded.next = offset;
  }
  for (std::size_t i = 0; i < entry_ops_.size(); ++i) {
    TraceOperation(i == 0, entry, entry_ops_[i].text);
  }
  StoreEntry(entry);
  return decoded;
}

// A vendor entry keeps a row per operation. A foreign entry writes rows
// only when its value has a place (two register pieces keep their four
// rows, which the symbol writer pairs for a 64-bit local), and a
// frame-relative place as one row per CFA rule.
void LocationRows::StoreEntry(const ListEntryRange& entry) {
  if (ops_.whole_expressions) {
    ExpressionShapeBuilder builder;
    for (const DecodedOp& decoded : entry_ops_) builder.Add(decoded.code);
    const ExpressionShape shape = builder.Shape();
    if (!shape.has_place()) return;
    if (entry_ops_[0].code == kOpFbreg && StoreFrameRows(entry)) return;
  }
  for (std::size_t i = 0; i < entry_ops_.size(); ++i) {
    StoreRow(static_cast<std::uint32_t>(i), entry, entry_ops_[i].op);
  }
}

bool LocationRows::StoreFrameRows(const ListEntryRange& entry) {
  if (frame_ == nullptr) return false;
  bool stored = false;
  for (const CfaRule& rule : *frame_) {
    const std::uint32_t begin = std::max(entry.begin, rule.begin);
    const std::uint32_t end = std::min(entry.end, rule.end);
    if (begin >= end) continue;
    StoreRow(0, {entry.entry_offset, begin, end}, FrameRelativeOp(rule, entry_ops_[0].op.operand1));
    stored = true;
  }
  return stored;
}

void LocationRows::TraceOperation(bool first, const ListEntryRange& entry,
                                  const std::string& text) {
  if (first) {
    dwarf_.run.TraceFormat(trace_, "/[0x%04X] beginning[0x%08X] ending[0x%08X] %s\n",
                           static_cast<unsigned>(entry.entry_offset), entry.begin, entry.end,
                           text.c_str());
  } else {
    dwarf_.run.TraceFormat(trace_, "/[------] beginning[----------] ending[----------] %s\n",
                           text.c_str());
  }
}

// Operations other than the register, frame and piece forms leave their op
// and operands zero in the row, so readers of the rows pass over them.
void LocationRows::StoreRow(std::uint32_t position, const ListEntryRange& entry,
                            const LocationOp& op) {
  if (row_ >= kFlocRows) return;  // further operations are traced only
  table_[row_++] = {position, entry.begin, entry.end, op.op, op.operand1, op.operand2};
}

}  // namespace quenmar::dwarf
