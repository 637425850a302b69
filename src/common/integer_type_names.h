#pragma once
#include <optional>
#include <string_view>

namespace quenmar {

/// The viewer's short name of a compiler's integer type name: "unsigned
/// char" is shown as "Uchar", "signed int" as "int", and so on for char,
/// short, int and long. The names are matched with MatchTypeName, in that
/// order; nothing when none matches.
std::optional<std::string_view> ShortIntegerTypeName(std::string_view typen);

/// GCC names the integer types with the size word first ("long unsigned
/// int", "short int"); the vendor compilers' spelling of the same type
/// ("unsigned long", "short"), so that the viewer gets the same type word.
/// Other names are returned as they are.
std::string_view VendorIntegerSpelling(std::string_view gcc_name);

}  // namespace quenmar
