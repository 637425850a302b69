/*
 * Turns opcode bytes into what the program runner and its trace need: a kind, the operands of an
 * extended opcode, a label, and the line and address step. The kind is looked up in a table chosen
 * by DWARF version, and the step in a table filled from the header's values. SpecialStepTable
 * keeps state between calls, so Prepare has to run with a unit's header values before its steps
 * are looked up.
 */
#include "dwarf/line/line_opcode.h"

#include "common/run_context.h"

namespace quenmar::dwarf {
namespace {

constexpr LineOpKind ClassifyStandardOpcode(std::uint8_t opcode) {
  switch (opcode) {
    case 0: return LineOpKind::kExtended;
    case kLnsCopy: return LineOpKind::kCopy;
    case kLnsAdvancePc: return LineOpKind::kAdvancePc;
    case kLnsAdvanceLine: return LineOpKind::kAdvanceLine;
    case kLnsSetFile: return LineOpKind::kSetFile;
    case kLnsSetColumn: return LineOpKind::kSetColumn;
    case kLnsNegateStmt:
    case kLnsSetBasicBlock: return LineOpKind::kNothing;
    case kLnsConstAddPc: return LineOpKind::kConstAddPc;
    // Only 9 gets here, as the caller passes no opcode above kLnsFixedAdvancePc.
    default: return LineOpKind::kFixedAdvancePc;
  }
}

// The bits a set_address field of `size` bytes replaces, as ReadField stores them.
std::uint32_t AddressMask(std::uint32_t size) {
  switch (size) {
    case 0:
    case 1: return 0xFFu;
    case 2: return 0xFFFFu;
    case 4:
    case 8: return 0xFFFFFFFFu;
    // With an empty mask, a set_address of any other size leaves the address register as it was.
    default: return 0;
  }
}

constexpr LineOpKind ClassifyByVersion(std::uint8_t opcode, std::uint32_t dwarf_version) {
  if (opcode <= kLnsFixedAdvancePc) {
    // Above version 3 only 0 to 5 and 9 keep a meaning: 8 no longer advances the address, and no
    // opcode is special.
    if (dwarf_version > 3 && opcode >= kLnsNegateStmt && opcode != kLnsFixedAdvancePc) {
      return LineOpKind::kNothing;
    }
    return ClassifyStandardOpcode(opcode);
  }
  if (dwarf_version > 3) return LineOpKind::kNothing;
  if (dwarf_version == 3 && opcode <= kLnsSetIsa) {
    return opcode == kLnsSetIsa ? LineOpKind::kSetIsa : LineOpKind::kNothing;
  }
  // Special opcodes thus start at 10 under version 2 and at 13 under version 3.
  return LineOpKind::kSpecial;
}

// Every opcode's kind under one version, so that decoding an opcode costs a
// lookup.
constexpr LineOpKinds KindsUnder(std::uint32_t dwarf_version) {
  LineOpKinds kinds{};
  // The counter is wider than an opcode because a std::uint8_t would wrap from 255 to 0 and never
  // end the loop.
  for (std::size_t opcode = 0; opcode < kinds.size(); ++opcode) {
    kinds[opcode] = ClassifyByVersion(static_cast<std::uint8_t>(opcode), dwarf_version);
  }
  return kinds;
}

}  // namespace

// The tables are static, so the returned reference stays valid for callers that keep it. Versions
// below 2 share the version 2 table.
const LineOpKinds& LineOpKindsUnder(std::uint32_t dwarf_version) {
  static constexpr LineOpKinds kDwarf2 = KindsUnder(2);
  static constexpr LineOpKinds kDwarf3 = KindsUnder(3);
  static constexpr LineOpKinds kLater = KindsUnder(4);
  if (dwarf_version > 3) return kLater;
  return dwarf_version == 3 ? kDwarf3 : kDwarf2;
}

void DecodeExtendedLineOp(const ByteReader& reader, LineOp& op, std::size_t pos,
                          std::uint32_t address_size) {
  op.sub_start = reader.ReadULEB128(op.operand, pos);
  op.sub_opcode = reader.U8(op.sub_start);
  if (op.sub_opcode == kSetAddress) {
    reader.ReadField(op.address_value, op.sub_start + 1, address_size);
    op.address_mask = AddressMask(address_size);
  }
  // The length counts the sub-opcode byte itself: a length byte of 3 at position 0x10 puts
  // sub_start at 0x11 and next at 0x14.
  op.next = op.sub_start + op.operand;
}

std::string LineOpLabel(std::uint8_t opcode, std::uint32_t dwarf_version) {
  static constexpr const char* kStandard[] = {
      "DW_LNS_extended(0x%02X)     ", "DW_copy(0x%02X)             ",
      "DW_advence_pc(0x%02X)       ", "DW_advence_line(0x%02X)     ",
      "DW_set_file(0x%02X)         ", "DW_set_column(0x%02X)       ",
      "DW_negate_stmt(0x%02X)      ", "DW_set_basic_block(0x%02X)  ",
      "DW_const_add_pc(0x%02X)     ", "DW_fixed_advence_pc(0x%02X) ",
  };
  static constexpr const char* kDwarf3[] = {
      "DW_set_prologue_end(0x%02X) ", "DW_set_epilogue_begin(0x%02X)",
      "DW_set_isa(0x%02X)          ",
  };
  const char* format = "DW_special(0x%02X)          ";
  if (opcode <= kLnsFixedAdvancePc) {
    format = kStandard[opcode];
  } else if (dwarf_version == 3 && opcode <= kLnsSetIsa) {
    // The second table starts at opcode 10, hence the subtraction: 12 picks entry 2, DW_set_isa.
    format = kDwarf3[opcode - kLnsSetPrologueEnd];
  }
  return FormatText(format, static_cast<unsigned>(opcode));
}

std::string LineSubOpLabel(std::uint8_t sub_opcode) {
  switch (sub_opcode) {
    case kEndSequence: return FormatText("DW_end_sequence(0x%02X) ", static_cast<unsigned>(sub_opcode));
    case kSetAddress: return FormatText("DW_set_address(0x%02X)  ", static_cast<unsigned>(sub_opcode));
    case kDefineFile: return FormatText("DW_define_file(0x%02X)  ", static_cast<unsigned>(sub_opcode));
    default: return {};
  }
}

SpecialStep ComputeSpecialStep(std::uint8_t opcode, std::uint32_t opcode_base,
                               std::uint32_t line_range, std::uint32_t minimum_instruction_length) {
  const bool const_add_pc = opcode == kLnsConstAddPc;
  // DW_LNS_const_add_pc takes the address advance of opcode 255. With opcode_base 10 and
  // line_range 14 that is 245 / 14 = 17 instructions.
  const std::int32_t adjusted =
      (const_add_pc ? 255 : std::int32_t{opcode}) - static_cast<std::int32_t>(opcode_base);
  const auto range = static_cast<std::int32_t>(line_range);
  // For opcode 75 with the same header, adjusted is 65: remainder 9 gives line +8, quotient 4
  // gives four instruction lengths. An opcode below opcode_base makes adjusted negative, and C++
  // division rounds toward zero: -3 gives remainder -3, quotient 0 and line -4.
  const std::int32_t remainder = range == 0 ? 0 : adjusted % range;
  const std::int32_t quotient = range == 0 ? 0 : adjusted / range;
  SpecialStep step;
  step.line_delta = const_add_pc ? 0 : remainder - 1;
  step.address_delta = quotient * static_cast<std::int32_t>(minimum_instruction_length);
  return step;
}

void SpecialStepTable::Prepare(std::uint32_t opcode_base, std::uint32_t line_range,
                               std::uint32_t minimum_instruction_length) {
  // Without made_, a first header whose three values are 0 would match the initial members and
  // keep the default steps, whose line advance is 0 instead of -1.
  if (made_ && opcode_base == opcode_base_ && line_range == line_range_ &&
      minimum_instruction_length == minimum_instruction_length_) {
    return;
  }
  for (std::size_t opcode = 0; opcode < steps_.size(); ++opcode) {
    steps_[opcode] = ComputeSpecialStep(static_cast<std::uint8_t>(opcode), opcode_base, line_range,
                                        minimum_instruction_length);
  }
  made_ = true;
  opcode_base_ = opcode_base;
  line_range_ = line_range;
  minimum_instruction_length_ = minimum_instruction_length;
}

}  // namespace quenmar::dwarf
