#pragma once
#include <cstdint>

namespace quenmar::dwarf {

// DW_CFA codes. The three primary ones keep an operand in their low six bits.
inline constexpr std::uint8_t kCfaPrimaryMask = 0xC0;
inline constexpr std::uint8_t kCfaAdvanceLoc = 0x40;
inline constexpr std::uint8_t kCfaOffset = 0x80;
inline constexpr std::uint8_t kCfaRestore = 0xC0;

inline constexpr std::uint8_t kCfaNop = 0x00;
inline constexpr std::uint8_t kCfaSetLoc = 0x01;
inline constexpr std::uint8_t kCfaAdvanceLoc1 = 0x02;
inline constexpr std::uint8_t kCfaAdvanceLoc2 = 0x03;
inline constexpr std::uint8_t kCfaAdvanceLoc4 = 0x04;
inline constexpr std::uint8_t kCfaOffsetExtended = 0x05;
inline constexpr std::uint8_t kCfaRestoreExtended = 0x06;
inline constexpr std::uint8_t kCfaUndefined = 0x07;
inline constexpr std::uint8_t kCfaSameValue = 0x08;
inline constexpr std::uint8_t kCfaRegister = 0x09;
inline constexpr std::uint8_t kCfaRememberState = 0x0A;
inline constexpr std::uint8_t kCfaRestoreState = 0x0B;
inline constexpr std::uint8_t kCfaDefCfa = 0x0C;
inline constexpr std::uint8_t kCfaDefCfaRegister = 0x0D;
inline constexpr std::uint8_t kCfaDefCfaOffset = 0x0E;
inline constexpr std::uint8_t kCfaDefCfaExpression = 0x0F;
inline constexpr std::uint8_t kCfaExpression = 0x10;
inline constexpr std::uint8_t kCfaOffsetExtendedSf = 0x11;
inline constexpr std::uint8_t kCfaDefCfaSf = 0x12;
inline constexpr std::uint8_t kCfaDefCfaOffsetSf = 0x13;
inline constexpr std::uint8_t kCfaValOffset = 0x14;
inline constexpr std::uint8_t kCfaValOffsetSf = 0x15;
inline constexpr std::uint8_t kCfaValExpression = 0x16;
inline constexpr std::uint8_t kCfaGnuWindowSave = 0x2D;
inline constexpr std::uint8_t kCfaGnuArgsSize = 0x2E;
inline constexpr std::uint8_t kCfaGnuNegativeOffsetExtended = 0x2F;

}  // namespace quenmar::dwarf
