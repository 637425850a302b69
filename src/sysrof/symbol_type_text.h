#pragma once
#include <cstdint>
#include <string_view>

namespace quenmar::sysrof {

/// The data type shown in a symbol line for a symbol type record's class
/// and size: "(BYTE)", "(WORD)", "(LONG)", "(FLOT)", "(DBLE)", "(LGDL)" or
/// "(VOID)".
std::string_view SymbolTypeText(std::uint8_t type_class, std::uint32_t size);

inline constexpr std::string_view kVoidTypeText = "(VOID)";

}  // namespace quenmar::sysrof
