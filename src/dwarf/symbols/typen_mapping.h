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

/// Maps a converted base-type name to the viewer's type name, trying in
/// order with MatchTypeName: the 64-bit integer names ("int64"), the short
/// integer names (ShortIntegerTypeName), an empty name ("void") and an
/// enumeration ("enum", named by its byte size). A name that nothing
/// matches stays as it is.
MappedTypeName MapTypeName(std::string_view typen, std::int32_t one_byte);

}  // namespace quenmar::dwarf
