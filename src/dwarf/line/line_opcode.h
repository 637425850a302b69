#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/byte_reader.h"
#include "common/inline_hints.h"
#include "dwarf/format/dwarf_codes.h"

namespace quenmar::dwarf {

/// What an opcode of a line-number program does. Which opcodes are special
/// follows from the DWARF version in effect for the run, not from the
/// header's opcode_base.
enum class LineOpKind {
  kExtended,        // 0
  kCopy,            // 1
  kAdvancePc,       // 2
  kAdvanceLine,     // 3
  kSetFile,         // 4
  kSetColumn,       // 5
  kNothing,         // 6, 7; 10, 11 under DWARF 3; everything but 9 from 6 up above DWARF 3
  kConstAddPc,      // 8
  kFixedAdvancePc,  // 9
  kSetIsa,          // 12 under DWARF 3
  kSpecial,
};

/// The kinds of all 256 opcodes under one DWARF version.
using LineOpKinds = std::array<LineOpKind, 256>;
const LineOpKinds& LineOpKindsUnder(std::uint32_t dwarf_version);

inline LineOpKind ClassifyLineOpcode(std::uint8_t opcode, std::uint32_t dwarf_version) {
  return LineOpKindsUnder(dwarf_version)[opcode];
}

/// One decoded opcode with its operands.
struct LineOp {
  std::uint8_t opcode = 0;
  LineOpKind kind = LineOpKind::kNothing;
  std::uint32_t operand = 0;        // ULEB128 or fixed operand, extended length
  std::int32_t signed_operand = 0;  // DW_LNS_advance_line
  std::uint8_t sub_opcode = 0;
  std::size_t sub_start = 0;        // position of the sub-opcode byte
  // DW_LNE_set_address: the bits of the address register that the field
  // replaces (an address size of 2 replaces only the low 16 bits).
  std::uint32_t address_value = 0;
  std::uint32_t address_mask = 0;
  std::size_t next = 0;             // where the next opcode starts
};

/// Reads the operand of a standard opcode of `op.kind` at `op.next` and moves
/// `op.next` past it: a ULEB128 for advance_pc, set_file, set_column and
/// set_isa, an SLEB128 for advance_line, two bytes for fixed_advance_pc.
/// False for the kinds that have no operand of their own. (Inline, as the
/// decoders below: a program run decodes an opcode for every few rows.)
inline bool ReadStandardOperand(const ByteReader& reader, LineOp& op) {
  switch (op.kind) {
    case LineOpKind::kAdvancePc:
    case LineOpKind::kSetFile:
    case LineOpKind::kSetColumn:
    case LineOpKind::kSetIsa:
      op.next = reader.ReadULEB128(op.operand, op.next);
      return true;
    case LineOpKind::kAdvanceLine:
      op.next = reader.ReadSLEB128(op.signed_operand, op.next);
      return true;
    case LineOpKind::kFixedAdvancePc:
      op.next = reader.ReadField(op.operand, op.next, 2);
      return true;
    default:
      return false;
  }
}

/// The length, sub-opcode and (DW_LNE_set_address) address of the extended
/// opcode whose length starts at `pos`, and the position after it.
QUENMAR_NOINLINE void DecodeExtendedLineOp(const ByteReader& reader, LineOp& op, std::size_t pos,
                                           std::uint32_t address_size);

/// Decodes the opcode at `pos`. An extended opcode ends `operand` bytes past
/// its sub-opcode byte, whatever its sub-opcode read.
inline LineOp DecodeLineOp(const ByteReader& reader, std::size_t pos, std::uint32_t dwarf_version,
                           std::uint32_t address_size) {
  LineOp op;
  op.opcode = reader.U8(pos);
  op.kind = ClassifyLineOpcode(op.opcode, dwarf_version);
  op.next = pos + 1;
  if (op.kind == LineOpKind::kSpecial) return op;  // the most frequent opcodes have no operand
  if (op.kind == LineOpKind::kExtended) {
    DecodeExtendedLineOp(reader, op, op.next, address_size);
  } else {
    ReadStandardOperand(reader, op);
  }
  return op;
}

/// The -d label of an opcode, 26 characters wide (27 for set_epilogue_begin).
std::string LineOpLabel(std::uint8_t opcode, std::uint32_t dwarf_version);
/// The label of an extended sub-opcode; empty for those without one.
std::string LineSubOpLabel(std::uint8_t sub_opcode);

/// The line and address advance of a special opcode (and of
/// DW_LNS_const_add_pc, whose line advance is 0).
struct SpecialStep {
  std::int32_t line_delta = 0;
  std::int32_t address_delta = 0;
};

/// The line advance is (adjusted opcode mod line_range) - 1: the base is
/// always -1, whatever line_base the header holds. A line_range of 0 cannot
/// divide: such a unit's special opcodes then take quotient and remainder 0,
/// so they advance the line by -1 and the address not at all.
SpecialStep ComputeSpecialStep(std::uint8_t opcode, std::uint32_t opcode_base,
                               std::uint32_t line_range, std::uint32_t minimum_instruction_length);

/// The steps of all 256 opcodes for one header's opcode_base, line_range
/// and minimum_instruction_length, so that a special opcode costs a lookup
/// instead of two divisions. Units mostly share their header values, so the
/// table is made again only when they change.
class SpecialStepTable {
 public:
  const SpecialStep& operator[](std::uint8_t opcode) const { return steps_[opcode]; }
  void Prepare(std::uint32_t opcode_base, std::uint32_t line_range,
               std::uint32_t minimum_instruction_length);

 private:
  std::array<SpecialStep, 256> steps_{};
  bool made_ = false;
  std::uint32_t opcode_base_ = 0;
  std::uint32_t line_range_ = 0;
  std::uint32_t minimum_instruction_length_ = 0;
};

}  // namespace quenmar::dwarf
