#pragma once
#include <cstdint>

namespace quenmar::dwarf {

// The DW_OP codes that location rules look at.
inline constexpr std::uint32_t kOpAddr = 0x03;
inline constexpr std::uint32_t kOpConst4u = 0x0C;
inline constexpr std::uint32_t kOpConst4s = 0x0D;
inline constexpr std::uint32_t kOpPlusUconst = 0x23;
inline constexpr std::uint32_t kOpReg0 = 0x50;
inline constexpr std::uint32_t kOpReg7 = 0x57;
inline constexpr std::uint32_t kOpReg31 = 0x6F;
inline constexpr std::uint32_t kOpBreg0 = 0x70;
inline constexpr std::uint32_t kOpBreg31 = 0x8F;
inline constexpr std::uint32_t kOpRegx = 0x90;
inline constexpr std::uint32_t kOpFbreg = 0x91;
inline constexpr std::uint32_t kOpBregx = 0x92;
inline constexpr std::uint32_t kOpPiece = 0x93;
// Operations of DWARF 3 to 5 and the GNU extensions, read in foreign units.
inline constexpr std::uint32_t kOpCallFrameCfa = 0x9C;
inline constexpr std::uint32_t kOpBitPiece = 0x9D;
// The operations whose value lives in no place of the program.
inline constexpr std::uint32_t kOpImplicitValue = 0x9E;
inline constexpr std::uint32_t kOpStackValue = 0x9F;
inline constexpr std::uint32_t kOpImplicitPointer = 0xA0;
inline constexpr std::uint32_t kOpEntryValue = 0xA3;
inline constexpr std::uint32_t kOpGnuImplicitPointer = 0xF2;
inline constexpr std::uint32_t kOpGnuEntryValue = 0xF3;
inline constexpr std::uint32_t kOpGnuParameterRef = 0xFA;
inline constexpr std::uint32_t kOpAddrx = 0xA1;
inline constexpr std::uint32_t kOpConstx = 0xA2;
inline constexpr std::uint32_t kOpGnuAddrIndex = 0xFB;
inline constexpr std::uint32_t kOpGnuConstIndex = 0xFC;

/// Codes from here up are register pairs (DW_OP_regA << 8) | DW_OP_regB.
inline constexpr std::uint32_t kRegisterPairBase = 0x5000;

constexpr bool IsRegOp(std::uint32_t code) { return code >= kOpReg0 && code <= kOpReg31; }
constexpr bool IsBregOp(std::uint32_t code) { return code >= kOpBreg0 && code <= kOpBreg31; }
/// An address named by its index into .debug_addr (foreign units).
constexpr bool IsAddressIndexOp(std::uint32_t code) {
  return code == kOpAddrx || code == kOpGnuAddrIndex;
}
/// A constant named by its index into .debug_addr (foreign units).
constexpr bool IsConstantIndexOp(std::uint32_t code) {
  return code == kOpConstx || code == kOpGnuConstIndex;
}

}  // namespace quenmar::dwarf
