#pragma once
#include <cstdint>
#include <string_view>

namespace quenmar::dwarf {

/// The type name a record is written with, and whether it came from a 64-bit
/// integer name (whose register pieces are then paired).
struct MappedTypeName {
  std::string_view text;
  bool long_long = false;
};

/// Maps a converted base-type name to the viewer's type name. Rows are tried
/// in order with MatchTypeName; a name that no row matches stays as it is.
/// An enumeration ("enum") is named by its byte size.
MappedTypeName MapTypeName(std::string_view typen, std::int32_t one_byte);

}  // namespace quenmar::dwarf
