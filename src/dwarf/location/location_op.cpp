// Decoding of single DW_OP operations for location rules and the -d trace.
// Expressions are never evaluated: an operation is decoded only to take its
// register or address, to show it in the trace and to step over it.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/dump_format.h"
#include "common/run_context.h"
#include "dwarf/location/location.h"
#include "dwarf/location/location_codes.h"

namespace quenmar::dwarf {
namespace {

// How the operands after the code byte are read and shown.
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
  kUnknown,
};

struct OpShape {
  const char* name = nullptr;
  Operands operands = Operands::kUnknown;
  unsigned bytes = 0;  // kBytes only
};

// The operations without operands between 0x12 and 0x2E; null where the code
// has operands (pick, plus_uconst, bra).
constexpr const char* kStackOpNames[] = {
    "DW_OP_dup",  "DW_OP_drop", "DW_OP_over",  nullptr,      "DW_OP_swap",  "DW_OP_rot",
    "DW_OP_xderef", "DW_OP_abs", "DW_OP_and",  "DW_OP_div",  "DW_OP_minus", "DW_OP_mod",
    "DW_OP_mul",  "DW_OP_neg",  "DW_OP_not",   "DW_OP_or",   "DW_OP_plus",  nullptr,
    "DW_OP_shl",  "DW_OP_shr",  "DW_OP_shra",  "DW_OP_xor",  nullptr,       "DW_OP_eq",
    "DW_OP_ge",   "DW_OP_gt",   "DW_OP_le",    "DW_OP_lt",   "DW_OP_ne",
};
constexpr std::uint8_t kFirstStackOp = 0x12;
static_assert(sizeof kStackOpNames / sizeof kStackOpNames[0] == 0x2E - 0x12 + 1);

OpShape ShapeOf(std::uint8_t code) {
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
  if (code >= kFirstStackOp && code <= 0x2E && kStackOpNames[code - kFirstStackOp]) {
    return {kStackOpNames[code - kFirstStackOp], Operands::kNone};
  }
  if (code >= 0x30 && code <= 0x4F) return {nullptr, Operands::kLiteral};
  if (IsRegOp(code)) return {nullptr, Operands::kReg};
  if (IsBregOp(code)) return {nullptr, Operands::kBreg};
  return {};
}

// The trace text is made only when someone asks for it (`text` not null).
void AssignFormat(std::string* text, const char* format, ...) QUENMAR_PRINTF(2, 3);
void AssignFormat(std::string* text, const char* format, ...) {
  if (!text) return;
  char buffer[128];
  std::va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  text->assign(buffer,
              written > 0 ? std::min<std::size_t>(static_cast<std::size_t>(written), sizeof buffer - 1) : 0);
}

// "name(0x%X)[" + the operand bytes as they stand in the file + "]".
std::size_t FormatOperandBytes(const ByteReader& bytes, std::size_t pos, unsigned count,
                               const char* name, std::uint8_t code, std::string* text) {
  if (!text) return pos + count;
  AssignFormat(text, "%s(0x%X)[", name, code);
  const std::size_t next = HexBytesText(bytes, *text, pos, count);
  *text += ']';
  return next;
}

void AppendRegisterName(TargetFamily target, const LocationOp& op, std::string* text) {
  if (!text) return;
  FixedText<32> name;
  if (FormatRegisterName(target, name, op.op, op.operand1, op.operand2)) *text += name.view();
}

}  // namespace

std::size_t DecodeLocationOp(const ByteReader& bytes, std::size_t pos, std::uint32_t address_size,
                             TargetFamily target, LocationOp& op, std::string* text) {
  const std::uint8_t code = bytes.U8(pos);
  const OpShape shape = ShapeOf(code);
  std::size_t next = pos + 1;
  switch (shape.operands) {
    case Operands::kNone:
      AssignFormat(text, "%s(0x%X)", shape.name, code);
      return next;
    case Operands::kLiteral:
      AssignFormat(text, "DW_OP_lit%d(0x%X)", code - 0x30, code);
      return next;
    case Operands::kAddress:
      // ReadField honours the file's byte order; the bracketed text does not.
      bytes.ReadField(op.value, next, address_size);
      return FormatOperandBytes(bytes, next, address_size, shape.name, code, text);
    case Operands::kBytes:
      if (code == kOpConst4u || code == kOpConst4s) bytes.ReadField(op.value, next, 4);
      return FormatOperandBytes(bytes, next, shape.bytes, shape.name, code, text);
    case Operands::kUleb: {
      std::uint32_t value = 0;
      next = bytes.ReadULEB128(value, next);
      AssignFormat(text, "%s(0x%X)[0x%X]", shape.name, code, value);
      return next;
    }
    case Operands::kSleb: {
      std::int32_t value = 0;
      next = bytes.ReadSLEB128(value, next);
      AssignFormat(text, "%s(0x%X)[0x%X]", shape.name, code, static_cast<unsigned>(value));
      return next;
    }
    case Operands::kReg:
      op.op = code;
      AssignFormat(text, "DW_OP_regn(0x%X)        ", code);
      break;
    case Operands::kBreg:
      op.op = code;
      next = bytes.ReadSLEB128(op.operand1, next);
      AssignFormat(text, "DW_OP_bregn(0x%X)[%d]   ", code, op.operand1);
      break;
    case Operands::kRegx: {
      std::uint32_t reg = 0;
      next = bytes.ReadULEB128(reg, next);
      op.op = code;
      op.operand1 = static_cast<std::int32_t>(reg);
      AssignFormat(text, "DW_OP_regx(0x%X)        ", code);
      break;
    }
    case Operands::kFbreg:
      op.op = code;
      next = bytes.ReadSLEB128(op.operand1, next);
      AssignFormat(text, "DW_OP_fbreg(%d)         ", op.operand1);
      break;
    case Operands::kBregx: {
      std::uint32_t reg = 0;
      next = bytes.ReadULEB128(reg, next);
      next = bytes.ReadSLEB128(op.operand2, next);
      op.op = code;
      op.operand1 = static_cast<std::int32_t>(reg);
      AssignFormat(text, "DW_OP_bregx(0x%X)[%d][%d] ", code, op.operand1, op.operand2);
      break;
    }
    case Operands::kPiece: {
      std::uint32_t size = 0;
      next = bytes.ReadULEB128(size, next);
      op.op = code;
      op.operand1 = static_cast<std::int32_t>(size);
      AssignFormat(text, "DW_OP_piece(0x%X)[%d]", code, op.operand1);
      return next;
    }
    case Operands::kSize:
      op.op = code;
      op.operand1 = bytes.U8(next);
      AssignFormat(text, "%s(0x%X)[0x%X]", shape.name, code, static_cast<unsigned>(op.operand1));
      return next + 1;
    case Operands::kUnknown:
      // Only the code byte is consumed; decoding goes on with the next byte.
      AssignFormat(text, "DW_OP_\?\?\?\?\?\?(0x%X)", code);
      return next;
  }
  AppendRegisterName(target, op, text);
  return next;
}

}  // namespace quenmar::dwarf
