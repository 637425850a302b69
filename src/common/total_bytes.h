#pragma once
#include <cstdint>

#include "common/symbol_codes.h"

namespace quenmar {

/// The `total_byte` of a record that is not a bit field: the element size,
/// times the element count of each dimension of an array. The product is
/// kept to 32 bits, as the viewer's field holds it.
inline std::int32_t TotalBytes(std::uint32_t kind, std::int32_t one_byte,
                               const ArrayDimensions& ele) {
  std::uint32_t total = static_cast<std::uint32_t>(one_byte);
  if ((kind & kKindArray) != 0) {
    for (int i = 1; i <= ele[0] && i <= kMaxArrayDimensions; ++i) {
      total *= static_cast<std::uint32_t>(ele[i]);
    }
  }
  return static_cast<std::int32_t>(total);
}

}  // namespace quenmar
