#pragma once
#include <cstdint>
#include <string_view>

namespace quenmar::ieee695 {

/// Register codes are 0x1000 plus the IEEE-695 register number.
inline constexpr std::uint32_t kRegisterCodeBase = 0x1000;
/// The frame base, against which autos are placed.
inline constexpr std::uint32_t kFrameBaseCode = 0x100B;

/// The name of an IEEE-695 register code of the M16C family (0x1001 R0L to
/// 0x1017 A1A0); empty for any other code.
std::string_view IeeeRegisterName(std::uint32_t code);

}  // namespace quenmar::ieee695
