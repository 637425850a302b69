#pragma once
#include <cstdint>

#include "dwarf/format/dwarf_codes.h"

namespace quenmar::dwarf {

// DW_OP codes that only the whole-expression reading of foreign units asks
// for: pieces, and the operations whose value lives in no place.
inline constexpr std::uint32_t kOpBitPiece = 0x9D;
inline constexpr std::uint32_t kOpImplicitValue = 0x9E;
inline constexpr std::uint32_t kOpStackValue = 0x9F;
inline constexpr std::uint32_t kOpImplicitPointer = 0xA0;
inline constexpr std::uint32_t kOpEntryValue = 0xA3;
inline constexpr std::uint32_t kOpGnuImplicitPointer = 0xF2;
inline constexpr std::uint32_t kOpGnuEntryValue = 0xF3;
inline constexpr std::uint32_t kOpGnuParameterRef = 0xFA;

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
