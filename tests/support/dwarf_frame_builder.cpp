/*
 * Encodes call-frame instructions and wraps them in CIE and FDE entries. A CfaProgram gathers
 * instruction bytes through chained calls, and Cie and Fde copy them into the section's own writer
 * between a header and padding. Cie runs before the Fde calls that use it, because they point back
 * to the offset it returns.
 */
#include "support/dwarf_frame_builder.h"

namespace quenmar::testing {

// Takes the shortest form that holds the delta: 0x3F becomes the single byte 0x7F, 0x40 becomes 02
// 40, and 0x100 needs the two-byte operand.
CfaProgram& CfaProgram::AdvanceLoc(std::uint32_t delta) {
  if (delta < 0x40) {
    writer_.U8(0x40 | delta);
  } else if (delta <= 0xFF) {
    writer_.U8(0x02).U8(delta);
  } else if (delta <= 0xFFFF) {
    writer_.U8(0x03).U16(delta);
  } else {
    AdvanceLoc4(delta);
  }
  return *this;
}

CfaProgram& CfaProgram::AdvanceLoc4(std::uint32_t delta) {
  writer_.U8(0x04).U32(delta);
  return *this;
}

CfaProgram& CfaProgram::SetLoc(std::uint32_t address) {
  writer_.U8(0x01).U32(address);
  return *this;
}

CfaProgram& CfaProgram::DefCfa(std::uint32_t reg, std::uint32_t offset) {
  writer_.U8(0x0C).ULEB(reg).ULEB(offset);
  return *this;
}

CfaProgram& CfaProgram::DefCfaSf(std::uint32_t reg, std::int32_t factored_offset) {
  writer_.U8(0x12).ULEB(reg).SLEB(factored_offset);
  return *this;
}

CfaProgram& CfaProgram::DefCfaRegister(std::uint32_t reg) {
  writer_.U8(0x0D).ULEB(reg);
  return *this;
}

CfaProgram& CfaProgram::DefCfaOffset(std::uint32_t offset) {
  writer_.U8(0x0E).ULEB(offset);
  return *this;
}

CfaProgram& CfaProgram::DefCfaOffsetSf(std::int32_t factored_offset) {
  writer_.U8(0x13).SLEB(factored_offset);
  return *this;
}

CfaProgram& CfaProgram::DefCfaExpression(const std::vector<std::uint8_t>& expression) {
  writer_.U8(0x0F).ULEB(static_cast<std::uint32_t>(expression.size())).Bytes(expression);
  return *this;
}

CfaProgram& CfaProgram::Offset(std::uint32_t reg, std::uint32_t factored_offset) {
  writer_.U8(0x80 | (reg & 0x3F)).ULEB(factored_offset);
  return *this;
}

CfaProgram& CfaProgram::OffsetExtendedSf(std::uint32_t reg, std::int32_t factored_offset) {
  writer_.U8(0x11).ULEB(reg).SLEB(factored_offset);
  return *this;
}

CfaProgram& CfaProgram::Restore(std::uint32_t reg) {
  writer_.U8(0xC0 | (reg & 0x3F));
  return *this;
}

std::size_t CallFrameBuilder::Cie(std::uint32_t code_alignment, std::int32_t data_alignment,
                                  std::uint32_t return_register, const CfaProgram& initial) {
  const std::size_t start = writer_.size();
  // The zero length is a placeholder that Close patches; the second word marks the entry as a CIE
  // and differs between the two section kinds.
  writer_.U32(0).U32(eh_frame_ ? 0 : 0xFFFFFFFFu).U8(1);
  writer_.CString(eh_frame_ ? "zR" : "");
  writer_.ULEB(code_alignment).SLEB(data_alignment).U8(return_register);
  if (eh_frame_) writer_.ULEB(1).U8(encoding_);
  writer_.Bytes(initial.bytes());
  Close(start);
  return start;
}

CallFrameBuilder& CallFrameBuilder::Fde(std::size_t cie, std::uint32_t begin, std::uint32_t length,
                                        const CfaProgram& instructions) {
  const std::size_t start = writer_.size();
  writer_.U32(0);
  const std::size_t pointer = writer_.size();
  // .eh_frame stores the distance back from this field, .debug_frame the CIE's section offset:
  // with the CIE at 0 and the field at 20, that is 20 or 0.
  writer_.U32(eh_frame_ ? static_cast<std::uint32_t>(pointer - cie) : static_cast<std::uint32_t>(cie));
  if (eh_frame_) {
    const bool relative = (encoding_ & 0x70) == 0x10;
    const std::uint32_t field = section_address_ + static_cast<std::uint32_t>(writer_.size());
    // The unsigned subtraction wraps when the function lies below the field, giving the
    // two's-complement distance. The last zero is the length of the empty augmentation data.
    writer_.U32(relative ? begin - field : begin).U32(length).ULEB(0);
  } else {
    writer_.U32(begin).U32(length);
  }
  writer_.Bytes(instructions.bytes());
  Close(start);
  return *this;
}

void CallFrameBuilder::Close(std::size_t start) {
  while ((writer_.size() - start) % 4 != 0) writer_.U8(0x00);
  // The length leaves out its own four bytes: an 18-byte entry is padded to 20 and records 16.
  writer_.PatchU32(start, static_cast<std::uint32_t>(writer_.size() - start - 4));
}

std::vector<std::uint8_t> CallFrameBuilder::bytes() const {
  std::vector<std::uint8_t> bytes = writer_.bytes();
  // Added to the copy only, so more entries can still be appended afterwards.
  if (eh_frame_) bytes.insert(bytes.end(), 4, 0);
  return bytes;
}

}  // namespace quenmar::testing
