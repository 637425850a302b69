// The DW_OP table of units that GCC or LLVM wrote: DWARF 2 to 5 and the GNU
// extensions. Most of these operations are only stepped over; what matters is
// that each consumes exactly its operands.
#include "dwarf/location/location_codes.h"
#include "dwarf/location/op_shape.h"

namespace quenmar::dwarf {

// Maps an operation code to its trace name and operand layout. Codes listed here take precedence;
// the rest go to VendorShapeOf.
OpShape ForeignShapeOf(std::uint8_t code) {
  switch (code) {
    // DWARF 3
    case 0x97: return {"DW_OP_push_object_address", Operands::kNone};
    case 0x98: return {"DW_OP_call2", Operands::kBytes, 2};
    case 0x99: return {"DW_OP_call4", Operands::kBytes, 4};
    // The operand is a section offset, so its width is kOffsetSize rather than a number in the
    // name, as with call2 and call4.
    case 0x9A: return {"DW_OP_call_ref", Operands::kBytes, kOffsetSize};
    case 0x9B: return {"DW_OP_form_tls_address", Operands::kNone};
    case kOpCallFrameCfa: return {"DW_OP_call_frame_cfa", Operands::kNone};
    case 0x9D: return {"DW_OP_bit_piece", Operands::kTwoUleb};
    // DWARF 4
    case 0x9E: return {"DW_OP_implicit_value", Operands::kSizedBlock};
    case 0x9F: return {"DW_OP_stack_value", Operands::kNone};
    // DWARF 5
    case 0xA0: return {"DW_OP_implicit_pointer", Operands::kRefSleb};
    // Kept apart from kUleb because the operand is an index whose value has to be fetched from
    // .debug_addr.
    case kOpAddrx: return {"DW_OP_addrx", Operands::kIndex};
    case kOpConstx: return {"DW_OP_constx", Operands::kIndex};
    // The block is a nested expression behind its length and is passed over as a whole: A3 01 55
    // takes 3 bytes.
    case 0xA3: return {"DW_OP_entry_value", Operands::kSizedBlock};
    // A type offset in ULEB128, a size byte, then that many value bytes: with a one-byte type
    // offset and size 8 the operation takes 11 bytes.
    case 0xA4: return {"DW_OP_const_type", Operands::kTypedConst};
    case 0xA5: return {"DW_OP_regval_type", Operands::kTwoUleb};
    // The size byte comes before the ULEB128 type offset, so two ULEB128 reads would misread a
    // size of 0x80 or more.
    case 0xA6: return {"DW_OP_deref_type", Operands::kSizeUleb};
    case 0xA7: return {"DW_OP_xderef_type", Operands::kSizeUleb};
    case 0xA8: return {"DW_OP_convert", Operands::kUleb};
    case 0xA9: return {"DW_OP_reinterpret", Operands::kUleb};
    // GNU extensions, most of them the forerunners of the DWARF 5 operations
    case 0xE0: return {"DW_OP_GNU_push_tls_address", Operands::kNone};
    case 0xF0: return {"DW_OP_GNU_uninit", Operands::kNone};
    // The first operand byte is a pointer encoding, which decides how wide the address after it
    // is.
    case 0xF1: return {"DW_OP_GNU_encoded_addr", Operands::kEncodedAddr};
    case 0xF2: return {"DW_OP_GNU_implicit_pointer", Operands::kRefSleb};
    case 0xF3: return {"DW_OP_GNU_entry_value", Operands::kSizedBlock};
    case 0xF4: return {"DW_OP_GNU_const_type", Operands::kTypedConst};
    case 0xF5: return {"DW_OP_GNU_regval_type", Operands::kTwoUleb};
    case 0xF6: return {"DW_OP_GNU_deref_type", Operands::kSizeUleb};
    case 0xF7: return {"DW_OP_GNU_convert", Operands::kUleb};
    case 0xF9: return {"DW_OP_GNU_reinterpret", Operands::kUleb};
    case 0xFA: return {"DW_OP_GNU_parameter_ref", Operands::kBytes, 4};
    case kOpGnuAddrIndex: return {"DW_OP_GNU_addr_index", Operands::kIndex};
    case kOpGnuConstIndex: return {"DW_OP_GNU_const_index", Operands::kIndex};
    case 0xFD: return {"DW_OP_GNU_variable_value", Operands::kBytes, kOffsetSize};
    // Reached by the DWARF 2 codes too, which are not repeated in this switch.
    default: return VendorShapeOf(code);
  }
}

}  // namespace quenmar::dwarf
