// Decoding one DW_CFA instruction of .debug_frame or .eh_frame.
#include "dwarf/frame/cfa_instruction.h"

#include <algorithm>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/frame/pointer_encoding.h"

namespace quenmar::dwarf {
namespace {

using Kind = CfaInstruction::Kind;

// Reads the operands of one instruction from a cursor that ends with the
// entry, so that no operand is taken from the entry after it.
class OperandReader {
 public:
  OperandReader(const ByteReader& entry, std::size_t pos) : bytes_(entry), pos_(pos) {}

  std::uint32_t Uleb() {
    std::uint32_t value = 0;
    pos_ = bytes_.ReadULEB128(value, pos_);
    return value;
  }
  std::int32_t Sleb() {
    std::int32_t value = 0;
    pos_ = bytes_.ReadSLEB128(value, pos_);
    return value;
  }
  std::uint32_t Fixed(unsigned size) {
    std::uint32_t value = 0;
    // An operand that is cut off reads as 0 and moves the cursor to the end, so nothing more is
    // taken from the entry.
    pos_ = bytes_.Contains(pos_, size) ? bytes_.ReadField(value, pos_, size) : bytes_.size();
    return value;
  }
  // Takes over a position reached by a reader working on the section itself; the cursor never
  // moves back.
  void SkipTo(std::size_t next) { pos_ = std::max(pos_, next); }
  void SkipBlock() {
    const std::uint32_t length = Uleb();
    pos_ = bytes_.Contains(pos_, length) ? pos_ + length : bytes_.size();
  }
  // Cut to the entry's end, since SkipTo may have moved the cursor past it.
  std::size_t pos() const { return std::min(pos_, bytes_.size()); }

 private:
  // Held by reference: the entry reader must outlive this object, as the local in
  // DecodeCfaInstruction does.
  const ByteReader& bytes_;
  std::size_t pos_;
};

CfaInstruction Advance(std::uint32_t delta, const CommonInformation& cie) {
  // The operand counts code alignment units: a delta of 2 with an alignment of 4 advances 8 bytes.
  return {Kind::kAdvance, delta * cie.code_alignment};
}

CfaInstruction Other() { return {Kind::kOther}; }

// A factored offset times the data alignment, wrapping as 32-bit
// arithmetic does rather than overflowing on a hostile operand.
std::int32_t Factored(std::int32_t value, std::int32_t alignment) {
  // The product is taken unsigned, where wrapping is defined: -2 times -8 still gives 16.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) *
                                   static_cast<std::uint32_t>(alignment));
}

// The instructions whose code is the whole byte.
CfaInstruction DecodeExtended(std::uint8_t code, OperandReader& in, const CallFrameSection& section,
                              const CommonInformation& cie, std::size_t code_pos) {
  switch (code) {
    case kCfaNop: return Other();
    case kCfaSetLoc: {
      if (section.eh_frame) {
        // The pointer is read from the section at its true offset, as a relative encoding counts
        // from the field's own address. The cursor has not seen these bytes, hence SkipTo.
        const EncodedPointer address =
            ReadEncodedPointer(section, code_pos + 1, cie.pointer_encoding);
        in.SkipTo(address.next);
        if (!address.known) return {Kind::kUnknown};
        return {Kind::kSetLocation, address.value};
      }
      return {Kind::kSetLocation, in.Fixed(cie.address_size)};
    }
    case kCfaAdvanceLoc1: return Advance(in.Fixed(1), cie);
    case kCfaAdvanceLoc2: return Advance(in.Fixed(2), cie);
    case kCfaAdvanceLoc4: return Advance(in.Fixed(4), cie);
    case kCfaOffsetExtended:
    case kCfaRegister:
    case kCfaValOffset:
    // Register rules are not reported, but their operands must still be consumed, or the next
    // instruction would be decoded from the middle of this one.
    case kCfaGnuNegativeOffsetExtended: in.Uleb(); in.Uleb(); return Other();
    case kCfaOffsetExtendedSf:
    case kCfaValOffsetSf: in.Uleb(); in.Sleb(); return Other();
    case kCfaRestoreExtended:
    case kCfaUndefined:
    case kCfaSameValue:
    case kCfaGnuArgsSize: in.Uleb(); return Other();
    case kCfaRememberState: return {Kind::kRemember};
    case kCfaRestoreState: return {Kind::kRestore};
    case kCfaDefCfa: {
      const std::uint32_t reg = in.Uleb();
      // This offset is in bytes and taken unfactored, unlike the signed form below: there an
      // operand of -2 with a data alignment of -8 gives 16.
      return {Kind::kDefineCfa, 0, reg, static_cast<std::int32_t>(in.Uleb())};
    }
    case kCfaDefCfaSf: {
      const std::uint32_t reg = in.Uleb();
      return {Kind::kDefineCfa, 0, reg, Factored(in.Sleb(), cie.data_alignment)};
    }
    case kCfaDefCfaRegister: return {Kind::kCfaRegister, 0, in.Uleb()};
    case kCfaDefCfaOffset: return {Kind::kCfaOffset, 0, 0, static_cast<std::int32_t>(in.Uleb())};
    case kCfaDefCfaOffsetSf:
      return {Kind::kCfaOffset, 0, 0, Factored(in.Sleb(), cie.data_alignment)};
    // The expression is stepped over, not evaluated; the kind alone tells the caller that the CFA
    // is no longer a register plus offset.
    case kCfaDefCfaExpression: in.SkipBlock(); return {Kind::kCfaExpression};
    case kCfaExpression:
    case kCfaValExpression: in.Uleb(); in.SkipBlock(); return Other();
    case kCfaGnuWindowSave: return Other();
    // The operands of an unknown code have no known length, so the returned position, just after
    // the code byte, need not be the start of an instruction.
    default: return {Kind::kUnknown};
  }
}

}  // namespace

std::size_t DecodeCfaInstruction(const CallFrameSection& section, const CommonInformation& cie,
                                 std::size_t pos, std::size_t end, CfaInstruction& instruction) {
  // The view is cut at the end but still starts at section offset 0, so positions in it are
  // section offsets and can be returned as they are.
  const ByteReader entry(section.bytes.Bytes(0, std::min(end, section.bytes.size())),
                         section.bytes.byte_order_flag());
  if (pos >= entry.size()) {
    instruction = {Kind::kUnknown};
    return entry.size();
  }
  const std::uint8_t code = entry.U8(pos);
  OperandReader in(entry, pos + 1);
  // The top two bits select three instructions that keep an operand in the low six: 0x42 is an
  // advance by 2 units. With both bits clear the whole byte is the code.
  switch (code & kCfaPrimaryMask) {
    case kCfaAdvanceLoc: instruction = Advance(code & 0x3F, cie); break;
    // The register is in the code byte, so only the factored offset follows; a restore has no
    // further operand.
    case kCfaOffset: in.Uleb(); instruction = Other(); break;
    case kCfaRestore: instruction = Other(); break;
    default: instruction = DecodeExtended(code, in, section, cie, pos); break;
  }
  return in.pos();
}

}  // namespace quenmar::dwarf
