#pragma once
// One location row line of a symbol record block:
// "<mark> floc[%d 0x%X 0x%X 0x%X %d %d]", and "[%d]" after it for a row
// kept as a comment.
#include <cstddef>
#include <cstdint>

#include "common/crlf_text.h"
#include "common/record_block.h"
#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {

/// The row line written piece by piece by the collector's appenders, each
/// cut where the block runs out of room; `position` adds "[%d]".
template <class Lines>
void PutLocationRowPieces(Lines& out, char mark, int index, const FlocRow& row,
                          const std::int32_t* position) {
  out.Char(mark).Plain(" floc[").Signed(index).Plain(" 0x").Hex(row.begin);
  out.Plain(" 0x").Hex(row.end).Plain(" 0x").Hex(row.regcode).Char(' ').Signed(row.regop1);
  out.Char(' ').Signed(row.regop2).Char(']');
  if (position != nullptr) out.Char('[').Signed(*position).Char(']');
  out.EndLine();
}

/// The same line, written through the block's cursor in one go when the
/// block has room for its widest form (docs/architecture.md, "Record lines
/// through a cursor").
inline void PutLocationRow(CrLfText& out, char mark, int index, const FlocRow& row,
                           const std::int32_t* position) {
  // Mark, " floc[", five numbers with their separators ("]" included), the
  // position's "[", digits and "]", CR LF.
  constexpr std::size_t kWidestRow = 1 + 6 + 11 + 3 * (3 + 8) + 2 * (1 + 11) + 1 + 13 + 2;
  if (!out.HasRoom(kWidestRow)) return PutLocationRowPieces(out, mark, index, row, position);
  using record_block_detail::PutPlain;
  using record_block_detail::PutSigned;
  char* p = out.cursor();
  *p++ = mark;
  p = PutSigned(PutPlain(p, " floc["), index);
  p = PutHex(PutPlain(p, " 0x"), row.begin, 1);
  p = PutHex(PutPlain(p, " 0x"), row.end, 1);
  p = PutHex(PutPlain(p, " 0x"), row.regcode, 1);
  *p++ = ' ';
  p = PutSigned(p, row.regop1);
  *p++ = ' ';
  p = PutSigned(p, row.regop2);
  *p++ = ']';
  if (position != nullptr) {
    *p++ = '[';
    p = PutSigned(p, *position);
    *p++ = ']';
  }
  *p++ = '\r';
  *p++ = '\n';
  out.SetEnd(p);
}

}  // namespace quenmar::dwarf
