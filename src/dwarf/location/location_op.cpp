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
#include "dwarf/location/op_shape.h"

namespace quenmar::dwarf {
namespace {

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

// An operand of declared length (an implicit value, an entry-value block, a
// typed constant) ends at the latest with the bytes it is read from, so a
// hostile length can neither overflow a position nor send a list beyond
// its section.
std::size_t SkipDeclared(const ByteReader& bytes, std::size_t pos, std::size_t length) {
  if (bytes.Contains(pos, length)) return pos + length;
  return std::max(pos, bytes.size());
}

// The size of a value that DW_OP_GNU_encoded_addr stores after its
// pointer-encoding byte (the DW_EH_PE format in the low four bits); 0 for a
// LEB128 format, which the caller reads itself.
unsigned EncodedValueSize(std::uint8_t encoding, std::uint32_t address_size) {
  switch (encoding & 0x0F) {
    case 0x00: return address_size;  // DW_EH_PE_absptr
    case 0x02: case 0x0A: return 2;  // udata2, sdata2
    case 0x03: case 0x0B: return 4;  // udata4, sdata4
    case 0x04: case 0x0C: return 8;  // udata8, sdata8
    default: return 0;
  }
}

std::size_t DecodeEncodedAddress(const ByteReader& bytes, std::size_t pos,
                                 std::uint32_t address_size, const OpShape& shape,
                                 std::uint8_t code, std::string* text) {
  const std::uint8_t encoding = bytes.U8(pos);
  AssignFormat(text, "%s(0x%X)[0x%X]", shape.name, code, encoding);
  const std::uint8_t format = encoding & 0x0F;
  std::uint32_t ignored = 0;
  if (format == 0x01 || format == 0x09) return bytes.ReadULEB128(ignored, pos + 1);
  return SkipDeclared(bytes, pos + 1, EncodedValueSize(encoding, address_size));
}

// The operand layouts that only foreign units have. Returns the position
// after the operation.
std::size_t DecodeLaterOperands(const ByteReader& bytes, std::size_t pos, const OperationSet& ops,
                                const OpShape& shape, std::uint8_t code, LocationOp& op,
                                std::string* text) {
  std::uint32_t first = 0, second = 0;
  switch (shape.operands) {
    case Operands::kIndex:
      pos = bytes.ReadULEB128(first, pos);
      op.indexed_value_found = ops.addresses.Read(first, op.value);
      AssignFormat(text, "%s(0x%X)[0x%X]", shape.name, code, first);
      return pos;
    case Operands::kTwoUleb:
      pos = bytes.ReadULEB128(first, pos);
      pos = bytes.ReadULEB128(second, pos);
      AssignFormat(text, "%s(0x%X)[0x%X][0x%X]", shape.name, code, first, second);
      return pos;
    case Operands::kSizedBlock:
      pos = bytes.ReadULEB128(first, pos);
      AssignFormat(text, "%s(0x%X)[0x%X]", shape.name, code, first);
      return SkipDeclared(bytes, pos, first);
    case Operands::kTypedConst:
      pos = bytes.ReadULEB128(first, pos);
      second = bytes.U8(pos);
      AssignFormat(text, "%s(0x%X)[0x%X][0x%X]", shape.name, code, first, second);
      return SkipDeclared(bytes, pos + 1, second);
    case Operands::kSizeUleb:
      first = bytes.U8(pos);
      pos = bytes.ReadULEB128(second, pos + 1);
      AssignFormat(text, "%s(0x%X)[0x%X][0x%X]", shape.name, code, first, second);
      return pos;
    case Operands::kRefSleb: {
      std::int32_t offset = 0;
      pos = bytes.ReadField(first, pos, kOffsetSize);
      pos = bytes.ReadSLEB128(offset, pos);
      AssignFormat(text, "%s(0x%X)[0x%X][%d]", shape.name, code, first, offset);
      return pos;
    }
    case Operands::kEncodedAddr:
      return DecodeEncodedAddress(bytes, pos, ops.address_size, shape, code, text);
    default:
      return pos;
  }
}

}  // namespace

std::size_t DecodeLocationOp(const ByteReader& bytes, std::size_t pos, const OperationSet& ops,
                             LocationOp& op, std::string* text) {
  const std::uint8_t code = bytes.U8(pos);
  const OpShape shape = ops.foreign ? ForeignShapeOf(code) : VendorShapeOf(code);
  const std::uint32_t address_size = ops.address_size;
  const TargetFamily target = ops.target;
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
    default:
      return DecodeLaterOperands(bytes, next, ops, shape, code, op, text);
  }
  AppendRegisterName(target, op, text);
  return next;
}

std::size_t DecodeLocationOp(const ByteReader& bytes, std::size_t pos, std::uint32_t address_size,
                             TargetFamily target, LocationOp& op, std::string* text) {
  OperationSet vendor;
  vendor.address_size = address_size;
  vendor.target = target;
  return DecodeLocationOp(bytes, pos, vendor, op, text);
}

}  // namespace quenmar::dwarf
