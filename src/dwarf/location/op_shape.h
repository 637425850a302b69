#pragma once
#include <cstdint>

namespace quenmar::dwarf {

// How the operands after a DW_OP code byte are read and shown.
enum class Operands {
  kNone,      // "name(0x%X)"
  kLiteral,   // DW_OP_lit0..31
  kAddress,   // address-size bytes, shown as file bytes
  kBytes,     // a fixed number of bytes, shown as file bytes
  kUleb,      // "[0x%X]" of the ULEB128 value
  kSleb,      // "[0x%X]" of the SLEB128 value
  kReg,       // DW_OP_reg0..31
  kBreg,      // DW_OP_breg0..31
  kRegx,
  kFbreg,
  kBregx,
  kPiece,
  kSize,      // DW_OP_deref_size, DW_OP_xderef_size
  // Operand layouts that only the operations of DWARF 3 to 5 and the GNU
  // extensions have; they occur in foreign units only.
  kIndex,         // DW_OP_addrx, DW_OP_constx: a ULEB128 index into .debug_addr
  kTwoUleb,       // DW_OP_bit_piece, DW_OP_regval_type
  kSizedBlock,    // DW_OP_implicit_value, DW_OP_entry_value: ULEB128 length, bytes
  kTypedConst,    // DW_OP_const_type: ULEB128 type, a size byte, that many bytes
  kSizeUleb,      // DW_OP_deref_type: a size byte, ULEB128 type
  kRefSleb,       // DW_OP_implicit_pointer: a 4-byte entry offset, SLEB128
  kEncodedAddr,   // DW_OP_GNU_encoded_addr: a pointer-encoding byte, the value
  kUnknown,
};

struct OpShape {
  const char* name = nullptr;
  Operands operands = Operands::kUnknown;
  unsigned bytes = 0;  // kBytes only
};

/// The operations of the vendor toolchains' units (DWARF 2/3 as they use it):
/// every other code is unknown and consumes only its code byte.
OpShape VendorShapeOf(std::uint8_t code);

/// The operations of units that GCC or LLVM wrote: the vendor table plus
/// those of DWARF 3 to 5 and the GNU extensions, each with its operands, so
/// that a block or list decodes past them.
OpShape ForeignShapeOf(std::uint8_t code);

/// The operand size that DW_OP_call_ref and the entry references take in
/// the 32-bit DWARF format, the only one the toolchains of these targets use.
inline constexpr unsigned kOffsetSize = 4;

}  // namespace quenmar::dwarf
