#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/byte_reader.h"
#include "common/inline_hints.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/line/line_opcode.h"
#include "dwarf/line/standard_header.h"

namespace quenmar::dwarf {

/// A special opcode of such a unit (one byte, no operand): any but 0 from
/// opcode_base on.
inline bool IsSpecialOpcode(std::uint8_t opcode, std::uint32_t opcode_base) {
  return opcode != 0 && opcode >= opcode_base;
}
inline bool IsSpecialOpcode(std::uint8_t opcode, const StandardLineHeader& header) {
  return IsSpecialOpcode(opcode, header.opcode_base);
}

namespace standard_opcode_detail {

inline constexpr std::uint8_t kLastKnownStandardOpcode = kLnsSetIsa;

constexpr LineOpKind ClassifyKnownStandardOpcode(std::uint8_t opcode) {
  switch (opcode) {
    case kLnsCopy:
      return LineOpKind::kCopy;
    case kLnsAdvancePc:
      return LineOpKind::kAdvancePc;
    case kLnsAdvanceLine:
      return LineOpKind::kAdvanceLine;
    case kLnsSetFile:
      return LineOpKind::kSetFile;
    case kLnsSetColumn:
      return LineOpKind::kSetColumn;
    case kLnsConstAddPc:
      return LineOpKind::kConstAddPc;
    case kLnsFixedAdvancePc:
      return LineOpKind::kFixedAdvancePc;
    case kLnsSetIsa:
      return LineOpKind::kSetIsa;
    default:
      return LineOpKind::kNothing;  // negate_stmt, basic_block, prologue, epilogue
  }
}

/// The rest of an extended opcode, or the operands of an unknown standard
/// one, which the header counts.
QUENMAR_NOINLINE void DecodeRareStandardLineOp(const ByteReader& reader, LineOp& op,
                                               const StandardLineHeader& header);

}  // namespace standard_opcode_detail

/// What an opcode does in a unit read by DWARF's rules: 0 is extended, the
/// opcodes below the header's opcode_base are standard, all others special.
/// Standard opcodes past DW_LNS_set_isa are unknown and do nothing.
inline LineOpKind ClassifyStandardUnitOpcode(std::uint8_t opcode, std::uint32_t opcode_base) {
  using namespace standard_opcode_detail;
  if (opcode == 0) return LineOpKind::kExtended;
  if (IsSpecialOpcode(opcode, opcode_base)) return LineOpKind::kSpecial;
  if (opcode > kLastKnownStandardOpcode) return LineOpKind::kNothing;
  return ClassifyKnownStandardOpcode(opcode);
}

/// Decodes the opcode at `pos` of such a unit. An unknown standard opcode
/// steps over as many ULEB128 operands as standard_opcode_lengths gives it;
/// DW_LNE_set_address reads an address as wide as its operand. (Inline: a
/// program run decodes an opcode for every few rows.)
inline LineOp DecodeStandardLineOp(const ByteReader& reader, std::size_t pos,
                                   const StandardLineHeader& header) {
  using namespace standard_opcode_detail;
  LineOp op;
  op.opcode = reader.U8(pos);
  op.kind = ClassifyStandardUnitOpcode(op.opcode, header.opcode_base);
  op.next = pos + 1;
  if (op.kind == LineOpKind::kSpecial) return op;  // the most frequent opcodes have no operand
  if (op.kind == LineOpKind::kExtended ||
      (op.kind == LineOpKind::kNothing && op.opcode > kLastKnownStandardOpcode)) {
    DecodeRareStandardLineOp(reader, op, header);
  } else {
    ReadStandardOperand(reader, op);
  }
  return op;
}

/// The -d label of an opcode of such a unit.
std::string StandardLineOpLabel(std::uint8_t opcode, std::uint32_t opcode_base);

}  // namespace quenmar::dwarf
