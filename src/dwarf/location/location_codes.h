#pragma once
#include <cstdint>

#include "dwarf/format/dwarf_codes.h"

namespace quenmar::dwarf {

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
