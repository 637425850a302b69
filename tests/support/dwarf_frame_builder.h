#pragma once
// Builds call-frame information for tests: DW_CFA instruction programs and
// .debug_frame or .eh_frame sections of CIEs and FDEs.
//
//   CallFrameBuilder frame(/*big_endian=*/true);
//   const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
//   frame.Fde(cie, 0x1000, 0x40, CfaProgram().AdvanceLoc(2).DefCfaOffset(4));
//   dwarf_builder.SetSection(".debug_frame", frame.bytes());
//
// Advance deltas are given in code-alignment units, as the instructions
// hold them. .eh_frame CIEs carry the "zR" augmentation with the pointer
// encoding given, and FDE addresses are written in it (pc-relative ones
// count from the field's address, the section address added).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/elf_builder.h"

namespace quenmar::testing {

/// A program of DW_CFA instructions.
class CfaProgram {
 public:
  explicit CfaProgram(bool big_endian = true) : writer_(big_endian) {}
  /// DW_CFA_advance_loc for a delta below 64, else advance_loc1, 2 or 4.
  CfaProgram& AdvanceLoc(std::uint32_t delta);
  /// DW_CFA_advance_loc4 whatever the delta.
  CfaProgram& AdvanceLoc4(std::uint32_t delta);
  CfaProgram& SetLoc(std::uint32_t address);  // a 4-byte address
  CfaProgram& DefCfa(std::uint32_t reg, std::uint32_t offset);
  CfaProgram& DefCfaSf(std::uint32_t reg, std::int32_t factored_offset);
  CfaProgram& DefCfaRegister(std::uint32_t reg);
  CfaProgram& DefCfaOffset(std::uint32_t offset);
  CfaProgram& DefCfaOffsetSf(std::int32_t factored_offset);
  CfaProgram& DefCfaExpression(const std::vector<std::uint8_t>& expression);
  /// DW_CFA_offset: `reg` saved at CFA + factored offset.
  CfaProgram& Offset(std::uint32_t reg, std::uint32_t factored_offset);
  CfaProgram& OffsetExtendedSf(std::uint32_t reg, std::int32_t factored_offset);
  CfaProgram& Restore(std::uint32_t reg);
  CfaProgram& RememberState() { writer_.U8(0x0A); return *this; }
  CfaProgram& RestoreState() { writer_.U8(0x0B); return *this; }
  CfaProgram& Nop() { writer_.U8(0x00); return *this; }
  CfaProgram& Raw(const std::vector<std::uint8_t>& bytes) {
    writer_.Bytes(bytes);
    return *this;
  }
  const std::vector<std::uint8_t>& bytes() const { return writer_.bytes(); }

 private:
  ByteWriter writer_;
};

class CallFrameBuilder {
 public:
  /// DW_EH_PE_pcrel | DW_EH_PE_sdata4, what GCC writes in .eh_frame.
  static constexpr std::uint8_t kPcRelativeSdata4 = 0x1B;

  explicit CallFrameBuilder(bool big_endian, bool eh_frame = false,
                            std::uint32_t section_address = 0,
                            std::uint8_t pointer_encoding = kPcRelativeSdata4)
      : writer_(big_endian),
        eh_frame_(eh_frame),
        section_address_(section_address),
        encoding_(pointer_encoding) {}

  /// A CIE (version 1: one-byte return register); returns its offset.
  std::size_t Cie(std::uint32_t code_alignment, std::int32_t data_alignment,
                  std::uint32_t return_register, const CfaProgram& initial);
  /// An FDE of the CIE at `cie` covering [begin, begin + length).
  CallFrameBuilder& Fde(std::size_t cie, std::uint32_t begin, std::uint32_t length,
                        const CfaProgram& instructions);
  /// Bytes as they are (spoilt entries).
  CallFrameBuilder& Raw(const std::vector<std::uint8_t>& bytes) {
    writer_.Bytes(bytes);
    return *this;
  }
  std::size_t size() const { return writer_.size(); }
  /// The section; .eh_frame ends with a zero length.
  std::vector<std::uint8_t> bytes() const;

 private:
  // Pads the entry that began at `start` with DW_CFA_nop to a multiple of
  // four bytes and patches its length.
  void Close(std::size_t start);

  ByteWriter writer_;
  bool eh_frame_;
  std::uint32_t section_address_;
  std::uint8_t encoding_;
};

}  // namespace quenmar::testing
