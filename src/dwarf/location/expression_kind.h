#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "dwarf/location/location.h"

namespace quenmar::dwarf {

/// What the whole of one expression of a foreign unit says about where the
/// variable is, read from every operation rather than the first.
enum class ExpressionKind {
  kEmpty,         // no operation: the value is optimised away
  kPlace,         // a register or memory place: the first operation names it
  kComputed,      // a value that lives nowhere (stack value, implicit or entry value, ...)
  kRegisterPair,  // DW_OP_regA, DW_OP_piece, DW_OP_regB, DW_OP_piece
  kComposite,     // other pieces: no single place holds the value
};

struct ExpressionShape {
  ExpressionKind kind = ExpressionKind::kEmpty;
  /// kRegisterPair: (DW_OP_regA << 8) | DW_OP_regB, the register-pair code.
  std::uint32_t pair_code = 0;

  bool has_place() const {
    return kind == ExpressionKind::kPlace || kind == ExpressionKind::kRegisterPair;
  }
};

/// An operation whose presence anywhere in an expression makes its value a
/// computed one: DW_OP_stack_value, DW_OP_implicit_value, DW_OP_entry_value
/// and DW_OP_GNU_entry_value, DW_OP_implicit_pointer and its GNU
/// forerunner, DW_OP_GNU_parameter_ref.
bool IsComputedValueOp(std::uint8_t code);

/// Collects the shape of an expression one operation at a time, in order.
class ExpressionShapeBuilder {
 public:
  /// The next operation, by its code byte.
  void Add(std::uint8_t code);
  ExpressionShape Shape() const;

 private:
  std::size_t count_ = 0;
  bool computed_ = false;
  bool pieces_ = false;
  // The codes of the first four operations, for the register pair.
  std::uint8_t codes_[4] = {};
};

/// The shape of the `length` bytes of expression at `offset` of `bytes`,
/// which end early at a zero code byte.
ExpressionShape ShapeOfExpression(const ByteReader& bytes, std::size_t offset,
                                  std::size_t length, const OperationSet& ops);

}  // namespace quenmar::dwarf
