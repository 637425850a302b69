// The DW_OP table of the vendor toolchains' units.
#include "dwarf/location/location_codes.h"
#include "dwarf/location/op_shape.h"

namespace quenmar::dwarf {
namespace {

// The operations without operands between 0x12 and 0x2E; null where the code
// has operands (pick, plus_uconst, bra).
constexpr const char* kStackOpNames[] = {
    "DW_OP_dup",  "DW_OP_drop", "DW_OP_over",  nullptr,      "DW_OP_swap",  "DW_OP_rot",
    "DW_OP_xderef", "DW_OP_abs", "DW_OP_and",  "DW_OP_div",  "DW_OP_minus", "DW_OP_mod",
    "DW_OP_mul",  "DW_OP_neg",  "DW_OP_not",   "DW_OP_or",   "DW_OP_plus",  nullptr,
    "DW_OP_shl",  "DW_OP_shr",  "DW_OP_shra",  "DW_OP_xor",  nullptr,       "DW_OP_eq",
    "DW_OP_ge",   "DW_OP_gt",   "DW_OP_le",    "DW_OP_lt",   "DW_OP_ne",
};
// Table index is the code minus this value: 0x1C gives index 10, DW_OP_minus.
constexpr std::uint8_t kFirstStackOp = 0x12;
// The slots are positional, so a missing or extra entry would shift every later name by one code.
// The assert pins the count at 29 but cannot notice two swapped names.
static_assert(sizeof kStackOpNames / sizeof kStackOpNames[0] == 0x2E - 0x12 + 1);

}  // namespace

// Codes with operands or scattered values are matched one by one first; what is left falls through
// to the stack table, then to the numbered ranges.
OpShape VendorShapeOf(std::uint8_t code) {
  switch (code) {
    case 0x03: return {"DW_OP_addr", Operands::kAddress};
    case 0x06: return {"DW_OP_deref", Operands::kNone};
    case 0x08: return {"DW_OP_const1u", Operands::kBytes, 1};
    case 0x09: return {"DW_OP_const1s", Operands::kBytes, 1};
    case 0x0A: return {"DW_OP_const2u", Operands::kBytes, 2};
    case 0x0B: return {"DW_OP_const2s", Operands::kBytes, 2};
    case 0x0C: return {"DW_OP_const4u", Operands::kBytes, 4};
    case 0x0D: return {"DW_OP_const4s", Operands::kBytes, 4};
    case 0x0E: return {"DW_OP_const8u", Operands::kBytes, 8};
    case 0x0F: return {"DW_OP_const8s", Operands::kBytes, 8};
    case 0x10: return {"DW_OP_constu", Operands::kUleb};
    case 0x11: return {"DW_OP_consts", Operands::kSleb};
    case 0x15: return {"DW_OP_pick", Operands::kBytes, 1};
    case 0x23: return {"DW_OP_plus_uconst", Operands::kUleb};
    case 0x28: return {"DW_OP_bra", Operands::kBytes, 2};
    case 0x2F: return {"DW_OP_skip", Operands::kBytes, 2};
    case 0x90: return {"DW_OP_regx", Operands::kRegx};
    case 0x91: return {"DW_OP_fbreg", Operands::kFbreg};
    case 0x92: return {"DW_OP_bregx", Operands::kBregx};
    case 0x93: return {"DW_OP_piece", Operands::kPiece};
    case 0x94: return {"DW_OP_deref_size", Operands::kSize};
    case 0x95: return {"DW_OP_xderef_size", Operands::kSize};
    case 0x96: return {"DW_OP_nop", Operands::kNone};
    case 0xE0: return {"DW_OP_lo_user", Operands::kNone};
    case 0xFF: return {"DW_OP_hi_user", Operands::kNone};
    default: break;
  }
  // The range test must come before the lookup, since a code below 0x12 would index outside the
  // table. The null slots 0x15, 0x23 and 0x28 have already returned from the switch.
  if (code >= kFirstStackOp && code <= 0x2E && kStackOpNames[code - kFirstStackOp]) {
    return {kStackOpNames[code - kFirstStackOp], Operands::kNone};
  }
  // The name stays null here and for the two register ranges because the number is part of the
  // code: 0x35 is literal 5, from 0x35 - 0x30.
  if (code >= 0x30 && code <= 0x4F) return {nullptr, Operands::kLiteral};
  if (IsRegOp(code)) return {nullptr, Operands::kReg};
  if (IsBregOp(code)) return {nullptr, Operands::kBreg};
  // A default shape has a null name and kUnknown; 0x97, for one, ends here.
  return {};
}

}  // namespace quenmar::dwarf
