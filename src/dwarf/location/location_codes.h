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

/// Codes from here up are register pairs (DW_OP_regA << 8) | DW_OP_regB.
inline constexpr std::uint32_t kRegisterPairBase = 0x5000;

constexpr bool IsRegOp(std::uint32_t code) { return code >= kOpReg0 && code <= kOpReg31; }
constexpr bool IsBregOp(std::uint32_t code) { return code >= kOpBreg0 && code <= kOpBreg31; }

}  // namespace quenmar::dwarf
