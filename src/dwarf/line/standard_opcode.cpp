#include "dwarf/line/standard_opcode.h"

#include "common/run_context.h"

namespace quenmar::dwarf {
namespace {

constexpr std::uint8_t kLastKnownStandardOpcode = kLnsSetIsa;

LineOpKind ClassifyKnownStandardOpcode(std::uint8_t opcode) {
  switch (opcode) {
    case kLnsCopy: return LineOpKind::kCopy;
    case kLnsAdvancePc: return LineOpKind::kAdvancePc;
    case kLnsAdvanceLine: return LineOpKind::kAdvanceLine;
    case kLnsSetFile: return LineOpKind::kSetFile;
    case kLnsSetColumn: return LineOpKind::kSetColumn;
    case kLnsConstAddPc: return LineOpKind::kConstAddPc;
    case kLnsFixedAdvancePc: return LineOpKind::kFixedAdvancePc;
    case kLnsSetIsa: return LineOpKind::kSetIsa;
    default: return LineOpKind::kNothing;  // negate_stmt, basic_block, prologue, epilogue
  }
}

std::size_t SkipOperands(const ByteReader& reader, std::size_t pos, std::uint8_t count) {
  for (std::uint8_t i = 0; i < count; ++i) {
    std::uint32_t ignored = 0;
    pos = reader.ReadULEB128(ignored, pos);
  }
  return pos;
}

void DecodeExtended(const ByteReader& reader, LineOp& op) {
  op.sub_start = reader.ReadULEB128(op.operand, op.next);
  op.sub_opcode = reader.U8(op.sub_start);
  if (op.sub_opcode == kSetAddress && op.operand > 1) {
    reader.ReadField(op.address_value, op.sub_start + 1, op.operand - 1);
    op.address_mask = 0xFFFFFFFFu;
  }
  op.next = op.sub_start + op.operand;
}

}  // namespace

LineOpKind ClassifyStandardUnitOpcode(std::uint8_t opcode, std::uint32_t opcode_base) {
  if (opcode == 0) return LineOpKind::kExtended;
  if (IsSpecialOpcode(opcode, opcode_base)) return LineOpKind::kSpecial;
  if (opcode > kLastKnownStandardOpcode) return LineOpKind::kNothing;
  return ClassifyKnownStandardOpcode(opcode);
}

LineOp DecodeStandardLineOp(const ByteReader& reader, std::size_t pos,
                            const StandardLineHeader& header) {
  LineOp op;
  op.opcode = reader.U8(pos);
  op.kind = ClassifyStandardUnitOpcode(op.opcode, header.opcode_base);
  op.next = pos + 1;
  if (op.kind == LineOpKind::kSpecial) return op;  // the most frequent opcodes have no operand
  if (op.kind == LineOpKind::kExtended) {
    DecodeExtended(reader, op);
  } else if (!ReadStandardOperand(reader, op) && op.kind == LineOpKind::kNothing &&
             op.opcode > kLastKnownStandardOpcode) {
    // An opcode this reader does not know: the header says how many
    // ULEB128 operands to pass over.
    op.next = SkipOperands(reader, op.next, header.standard_opcode_lengths[op.opcode - 1]);
  }
  return op;
}

std::string StandardLineOpLabel(std::uint8_t opcode, std::uint32_t opcode_base) {
  if (opcode != 0 && opcode >= opcode_base) {
    return FormatText("DW_special(0x%02X)          ", static_cast<unsigned>(opcode));
  }
  return LineOpLabel(opcode, 3);
}

}  // namespace quenmar::dwarf
