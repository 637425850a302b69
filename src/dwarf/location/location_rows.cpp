// The location rows and -d trace lines of a list's entries.
#include "dwarf/location/location_rows.h"

namespace quenmar::dwarf {

LocationRows::Decoded LocationRows::DecodeExpression(const ByteReader& bytes, std::size_t offset,
                                                     std::uint32_t length,
                                                     const ListEntryRange& entry) {
  std::int64_t remaining = length;
  std::uint32_t position = 0;
  while (remaining > 0) {
    if (offset >= bytes.size()) return {bytes.size(), true};
    LocationOp op;
    const std::size_t next =
        DecodeLocationOp(bytes, offset, ops_, op, dwarf_.run.tracing() ? &text_ : nullptr);
    TraceOperation(position == 0, entry);
    StoreRow(position, entry, op);
    ++position;
    remaining -= static_cast<std::int64_t>(next - offset);
    offset = next;
  }
  return {offset, false};
}

void LocationRows::TraceOperation(bool first, const ListEntryRange& entry) {
  if (first) {
    dwarf_.run.TraceFormat(trace_, "/[0x%04X] beginning[0x%08X] ending[0x%08X] %s\n",
                           static_cast<unsigned>(entry.entry_offset), entry.begin, entry.end,
                           text_.c_str());
  } else {
    dwarf_.run.TraceFormat(trace_, "/[------] beginning[----------] ending[----------] %s\n",
                           text_.c_str());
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
