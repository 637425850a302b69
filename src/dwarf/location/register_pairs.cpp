// Register pieces of 64-bit locals and the register-relative test that the
// symbol-file writer applies to location rows.
#include "dwarf/location/location.h"
#include "dwarf/location/location_codes.h"

namespace quenmar::dwarf {
namespace {

// The first row from `from` on that covers the same range as `row` and holds
// a DW_OP_reg code; kFlocRows when there is none.
std::size_t FindSecondPiece(const FlocTable& rows, const FlocRow& row, std::size_t from) {
  for (std::size_t k = from; k < kFlocRows; ++k) {
    if (rows[k].begin == row.begin && rows[k].end == row.end && IsRegOp(rows[k].regcode)) return k;
  }
  return kFlocRows;
}

bool StartsPair(const FlocTable& rows, std::size_t j) {
  return IsRegOp(rows[j].regcode) && j + 1 < kFlocRows && rows[j + 1].regcode == kOpPiece;
}

}  // namespace

bool PairRegisterPieces(SymbolRecord& record) {
  if (record.ident != kIdentLocalRegister && record.ident != kIdentLocalFrame) return false;
  FlocTable& rows = record.floc;
  bool formed = false;
  std::size_t j = 0;
  while (j < kFlocRows && rows[j].regcode != 0) {
    const std::size_t k = StartsPair(rows, j) ? FindSecondPiece(rows, rows[j], j + 2) : kFlocRows;
    if (k == kFlocRows) {
      ++j;
      continue;
    }
    const std::uint32_t pair = (rows[j].regcode << 8) | rows[k].regcode;
    rows[j].regcode = pair;
    rows[k].regcode = pair;
    if (record.ident == kIdentLocalRegister && !formed) record.regcode = pair;
    formed = true;
    j = k + 2;
  }
  return formed;
}

bool IsRegisterRelative(TargetFamily target, std::uint32_t code) {
  if (IsBregOp(code) || code == kOpFbreg || code == kOpBregx) return true;
  if (IsRegOp(code) || code == kOpRegx) return target != TargetFamily::kRx;
  return false;
}

}  // namespace quenmar::dwarf
