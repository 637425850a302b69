/*
 * Decodes the line opcodes that need more than the inline decoder, extended and unknown standard
 * ones, filling in the LineOp it began, and makes the trace labels.
 */
#include "dwarf/line/standard_opcode.h"

#include "common/run_context.h"

namespace quenmar::dwarf {
namespace {

std::size_t SkipOperands(const ByteReader& reader, std::size_t pos, std::uint8_t count) {
  for (std::uint8_t i = 0; i < count; ++i) {
    std::uint32_t ignored = 0;
    pos = reader.ReadULEB128(ignored, pos);
  }
  return pos;
}

}  // namespace

namespace standard_opcode_detail {

void DecodeRareStandardLineOp(const ByteReader& reader, LineOp& op,
                              const StandardLineHeader& header) {
  if (op.kind == LineOpKind::kExtended) {
    op.sub_start = reader.ReadULEB128(op.operand, op.next);
    op.sub_opcode = reader.U8(op.sub_start);
    if (op.sub_opcode == kSetAddress && op.operand > 1) {
      reader.ReadField(op.address_value, op.sub_start + 1, op.operand - 1);
      op.address_mask = 0xFFFFFFFFu;
    }
    // The length decides, not what was read, so an unhandled sub-opcode is passed whole. It counts
    // the sub-opcode byte: length 5 is that byte and a 4-byte address.
    op.next = op.sub_start + op.operand;
    return;
  }
  // An opcode this reader does not know: the header says how many ULEB128
  // operands to pass over.
  op.next = SkipOperands(reader, op.next, header.standard_opcode_lengths[op.opcode - 1]);
}

}  // namespace standard_opcode_detail

std::string StandardLineOpLabel(std::uint8_t opcode, std::uint32_t opcode_base) {
  if (opcode != 0 && opcode >= opcode_base) {
    return FormatText("DW_special(0x%02X)          ", static_cast<unsigned>(opcode));
  }
  return LineOpLabel(opcode, 3);
}

}  // namespace quenmar::dwarf
