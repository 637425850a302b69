#pragma once
#include <array>
// The row registers of a line program read by DWARF's rules and what its
// opcodes do to them: shared by the run that writes the rows and by the
// scan that finds where other sequences have rows.
#include <cstdint>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/line/line_opcode.h"
#include "dwarf/line/standard_header.h"

namespace quenmar::dwarf {

// DWARF's row registers that reach the line file. The file register starts
// at 1 in every version; DWARF 5 numbers the primary source file 0 as well.
struct StandardRegisters {
  std::uint32_t address = 0;
  std::int32_t line = 1;
  std::uint32_t file = 1;
};

/// Applies the opcodes of one program to the registers and tells `matrix`
/// what they do to the rows, as they happen:
///   Row(registers)            DW_LNS_copy or a special opcode made a row;
///   EndSequence(registers)    DW_LNE_end_sequence, before the registers
///                             return to their start values;
///   FileChange(registers)     DW_LNS_set_file, before the file register
///                             takes the new file;
///   DefineFile(op)            DW_LNE_define_file.
template <typename Matrix>
class StandardLineMachine {
 public:
  StandardLineMachine(const StandardLineHeader& header, Matrix& matrix)
      : header_(header), matrix_(matrix) {
    for (std::uint32_t opcode = header.opcode_base; opcode < special_steps_.size(); ++opcode) {
      special_steps_[opcode] = StepOf(static_cast<std::uint8_t>(opcode));
    }
  }

  const StandardRegisters& registers() const { return regs_; }

  /// A special opcode: its advances and its row (the readers apply the
  /// most frequent opcodes without decoding them into a LineOp).
  void ApplySpecialOpcode(std::uint8_t opcode) {
    ApplySpecial(opcode);
    matrix_.Row(regs_);
  }

  void Apply(const LineOp& op) {
    switch (op.kind) {
      case LineOpKind::kExtended:
        ApplyExtended(op);
        break;
      case LineOpKind::kCopy:
        matrix_.Row(regs_);
        break;
      case LineOpKind::kAdvancePc:
        AdvanceAddress(op.operand);
        break;
      case LineOpKind::kAdvanceLine:
        AdvanceLine(op.signed_operand);
        break;
      case LineOpKind::kSetFile:
        matrix_.FileChange(regs_);
        regs_.file = op.operand;
        break;
      case LineOpKind::kFixedAdvancePc:
        regs_.address += op.operand;
        break;
      case LineOpKind::kConstAddPc:
        ApplyConstAddPc();
        break;
      case LineOpKind::kSpecial:
        ApplySpecialOpcode(op.opcode);
        break;
      case LineOpKind::kSetColumn:
      case LineOpKind::kSetIsa:
      case LineOpKind::kNothing:
        break;
    }
  }

 private:
  void ApplyExtended(const LineOp& op) {
    switch (op.sub_opcode) {
      case kEndSequence:
        matrix_.EndSequence(regs_);
        regs_ = StandardRegisters{};
        break;
      case kSetAddress:
        regs_.address = op.address_value;
        break;
      case kDefineFile:
        matrix_.DefineFile(op);
        break;
      case kSetDiscriminator:
      default:
        break;
    }
  }
  // No op_index is kept: with maximum_operations_per_instruction above 1
  // (VLIW) an advance still counts whole instructions.
  void AdvanceAddress(std::uint32_t operations) {
    regs_.address += header_.minimum_instruction_length * operations;
  }
  void AdvanceLine(std::int32_t delta) {
    regs_.line = static_cast<std::int32_t>(static_cast<std::uint32_t>(regs_.line) +
                                           static_cast<std::uint32_t>(delta));
  }
  /// What a special opcode adds to the address and the line.
  struct SpecialStep {
    std::uint32_t address = 0;
    std::int32_t line = 0;
  };

  // A line_range of 0 cannot divide: such a unit's special opcodes then
  // advance only the line, by line_base.
  SpecialStep StepOf(std::uint8_t opcode) const {
    const std::uint32_t adjusted = opcode - header_.opcode_base;
    const std::uint32_t range = header_.line_range;
    SpecialStep step;
    step.address = header_.minimum_instruction_length * (range == 0 ? 0 : adjusted / range);
    step.line = header_.line_base + static_cast<std::int32_t>(range == 0 ? 0 : adjusted % range);
    return step;
  }
  // The steps come from a table made with the machine: a special opcode
  // costs a lookup instead of two divisions.
  void ApplySpecial(std::uint8_t opcode) {
    const SpecialStep& step = special_steps_[opcode];
    regs_.address += step.address;
    AdvanceLine(step.line);
  }
  // The address advance of special opcode 255, without its line advance.
  void ApplyConstAddPc() {
    const std::uint32_t range = header_.line_range;
    AdvanceAddress(range == 0 ? 0 : (255 - header_.opcode_base) / range);
  }

  const StandardLineHeader& header_;
  Matrix& matrix_;
  StandardRegisters regs_;
  std::array<SpecialStep, 256> special_steps_{};  // from opcode_base on
};

}  // namespace quenmar::dwarf
