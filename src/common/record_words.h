#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quenmar {

/// The word of a symbol kind (`ident`); empty for an unknown code.
std::string_view IdentWord(std::uint32_t ident);

/// The words of the type-form bits (`kind`), each with its trailing blank,
/// in the viewer's order; "SIMPLE " when none is set.
std::string KindWords(std::uint32_t kind);

}  // namespace quenmar
