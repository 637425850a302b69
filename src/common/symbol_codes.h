#pragma once
// The vocabulary of the viewer's symbol records, shared by every converter.
#include <array>
#include <cstdint>

namespace quenmar {

/// Symbol kinds (`ident`), the codes of the viewer's symbol records.
enum SymbolIdent : std::uint32_t {
  kIdentLabel = 1,
  kIdentVariable = 2,
  kIdentMember = 4,
  kIdentProgram = 8,
  kIdentStaticProgram = 16,
  kIdentLocalStatic = 32,
  kIdentLocalRegister = 64,
  kIdentLocalFrame = 128,
  kIdentUnit = 256,
  kIdentNon = 512,
};

/// Type-form bits (`kind`). STRUCT2P is set by DWARF input only.
enum SymbolKindBits : std::uint32_t {
  kKindArray = 0x001,
  kKindPointer = 0x002,
  kKindStruct = 0x004,
  kKindBit = 0x008,
  kKindStruct2P = 0x200,
};

/// Array dimensions a record keeps (`ele[1]` to `ele[6]`).
inline constexpr int kMaxArrayDimensions = 6;

/// A record's `ele`: the number of dimensions, then the element count of
/// each of up to six.
using ArrayDimensions = std::array<std::int32_t, kMaxArrayDimensions + 1>;

}  // namespace quenmar
