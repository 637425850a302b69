// Whether a foreign unit's expression names a place the viewer can show:
// every operation is looked at, since GCC ends computed values with
// DW_OP_stack_value after a register-relative first operation.
#include "dwarf/location/expression_kind.h"

#include <algorithm>

#include "dwarf/location/location_codes.h"

namespace quenmar::dwarf {

bool IsComputedValueOp(std::uint8_t code) {
  switch (code) {
    case kOpImplicitValue:
    case kOpStackValue:
    case kOpImplicitPointer:
    case kOpEntryValue:
    case kOpGnuImplicitPointer:
    case kOpGnuEntryValue:
    case kOpGnuParameterRef: return true;
    default: return false;
  }
}

void ExpressionShapeBuilder::Add(std::uint8_t code) {
  if (IsComputedValueOp(code)) computed_ = true;
  if (code == kOpPiece || code == kOpBitPiece) pieces_ = true;
  if (count_ < 4) codes_[count_] = code;
  ++count_;
}

ExpressionShape ExpressionShapeBuilder::Shape() const {
  if (count_ == 0) return {ExpressionKind::kEmpty};
  if (computed_) return {ExpressionKind::kComputed};
  if (!pieces_) return {ExpressionKind::kPlace};
  const bool pair = count_ == 4 && IsRegOp(codes_[0]) && codes_[1] == kOpPiece &&
                    IsRegOp(codes_[2]) && codes_[3] == kOpPiece;
  if (!pair) return {ExpressionKind::kComposite};
  return {ExpressionKind::kRegisterPair, (std::uint32_t{codes_[0]} << 8) | codes_[2]};
}

ExpressionShape ShapeOfExpression(const ByteReader& bytes, std::size_t offset,
                                  std::size_t length, const OperationSet& ops) {
  ExpressionShapeBuilder shape;
  const std::size_t end =
      offset <= bytes.size() && length <= bytes.size() - offset ? offset + length : bytes.size();
  while (offset < end) {
    LocationOp op;
    const std::uint8_t code = bytes.U8(offset);
    // No operation has code 0: past a block held in a zero-filled value
    // area, the expression has ended.
    if (code == 0) break;
    const std::size_t next = DecodeLocationOp(bytes, offset, ops, op, nullptr);
    shape.Add(code);
    if (next <= offset) break;
    offset = next;
  }
  return shape.Shape();
}

}  // namespace quenmar::dwarf
