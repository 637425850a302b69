// What a DW_AT_location, DW_AT_frame_base or label address says about a
// symbol. In a vendor unit only the first operation of a block counts.
#include "dwarf/location/expression_kind.h"
#include "dwarf/location/foreign_lists.h"
#include "dwarf/location/frame_places.h"
#include "dwarf/location/loc_section.h"
#include "dwarf/location/location.h"
#include "dwarf/location/location_codes.h"

namespace quenmar::dwarf {
namespace {

TargetFamily TargetOf(const DwarfRun& dwarf) {
  return TargetFor(dwarf.inputs.elf.header.e_machine);
}

LocationOp FirstOperation(const DwarfRun& dwarf, const UnitReadContext& unit,
                          const ByteReader& block) {
  LocationOp op;
  DecodeLocationOp(block, 0, OperationSetOf(dwarf, unit), op, nullptr);
  return op;
}

void SetRegisters(BlockLocation& location, std::uint32_t code, std::int32_t operand1,
                  std::int32_t operand2) {
  location.registers_set = true;
  location.regcode = code;
  location.regop1 = operand1;
  location.regop2 = operand2;
}

// A frame base in register N (DW_OP_regN) makes the fbreg offset relative to
// that register, DW_OP_bregN; a frame base that is already a based or
// extended form is taken as it is; no frame base keeps DW_OP_fbreg.
std::uint32_t FrameRelativeCode(const FrameBaseState& frame_base) {
  if (frame_base.op == 0) return kOpFbreg;
  if (frame_base.op < kOpBreg0) return frame_base.op + (kOpBreg0 - kOpReg0);
  return frame_base.op;
}

// DW_OP_regx decides by the block's third byte (the operation after a
// one-byte register number): nothing more, or a piece that the toolchains
// use for a value in R7.
void ClassifyRegx(BlockLocation& location, const ByteReader& block, const LocationOp& op) {
  const std::uint8_t third = block.U8(2);
  if (third == 0) SetRegisters(location, op.op, op.operand1, op.operand2);
  if (third == kOpPiece) SetRegisters(location, kOpReg7, 0, 0);
}

// A local at DW_OP_fbreg under DW_OP_call_frame_cfa: relative to the
// register of the CFA rule in force, the rule's offset added; the record
// shows the rule that holds longest, the rows every rule when they differ.
// Without rules the frame is unknown and the bare frame-base form stays.
void ClassifyCallFrameLocal(BlockLocation& location, const LocationOp& fbreg,
                            const CfaRules& frame) {
  location.kind = BlockLocation::Kind::kFrame;
  const CfaRule* principal = PrincipalRule(frame);
  if (principal == nullptr) {
    SetRegisters(location, kOpFbreg, fbreg.operand1, 0);
    return;
  }
  const LocationOp place = FrameRelativeOp(*principal, fbreg.operand1);
  SetRegisters(location, place.op, place.operand1, place.operand2);
  if (frame.size() < 2) return;
  for (std::size_t i = 0; i < frame.size() && i < kFlocRows; ++i) {
    const LocationOp row = FrameRelativeOp(frame[i], fbreg.operand1);
    location.rows[i] = {0, frame[i].begin, frame[i].end, row.op, row.operand1, row.operand2};
  }
}

// A foreign block whose operations other than the first decide: a value
// with no place, or pieces. False when the first operation decides.
bool ClassifyWholeExpression(BlockLocation& location, const ExpressionShape& shape) {
  if (shape.kind == ExpressionKind::kComputed || shape.kind == ExpressionKind::kComposite) {
    location.kind = BlockLocation::Kind::kNon;
    return true;
  }
  if (shape.kind == ExpressionKind::kRegisterPair) {
    location.kind = BlockLocation::Kind::kRegister;
    SetRegisters(location, shape.pair_code, 0, 0);
    return true;
  }
  return false;
}

void ClassifyFirstOperation(BlockLocation& location, const ByteReader& block, const LocationOp& op,
                            const FrameBaseState& frame_base) {
  const std::uint8_t code = block.U8(0);
  if (code == 0) {
    location.kind = BlockLocation::Kind::kNon;
  } else if (code == kOpAddr || (IsAddressIndexOp(code) && op.indexed_value_found)) {
    // DW_OP_addrx names the address by its .debug_addr entry; the vendor
    // table does not know it, so it is never found in a vendor unit.
    location.kind = BlockLocation::Kind::kAddress;
    location.address = op.value;
  } else if (IsRegOp(code) || IsBregOp(code) || code == kOpBregx) {
    location.kind = BlockLocation::Kind::kRegister;
    SetRegisters(location, op.op, op.operand1, op.operand2);
  } else if (code == kOpRegx) {
    location.kind = BlockLocation::Kind::kRegister;
    ClassifyRegx(location, block, op);
  } else if (code == kOpFbreg) {
    location.kind = BlockLocation::Kind::kFrame;
    SetRegisters(location, FrameRelativeCode(frame_base), op.operand1, 0);
  }
}

}  // namespace

BlockLocation ClassifyLocationBlock(const DwarfRun& dwarf, const UnitReadContext& unit,
                                    const ByteReader& block, const FrameBaseState& frame_base,
                                    const CfaRules& frame) {
  const OperationSet ops = OperationSetOf(dwarf, unit);
  LocationOp op;
  DecodeLocationOp(block, 0, ops, op, nullptr);
  BlockLocation location;
  const bool decided =
      unit.places_by_whole_expression() &&
      ClassifyWholeExpression(location, ShapeOfExpression(block, 0, block.size(), ops));
  const bool call_frame_local = block.U8(0) == kOpFbreg && unit.has_call_frame_frame_base() &&
                                frame_base.op == kOpCallFrameCfa;
  if (!decided && call_frame_local) ClassifyCallFrameLocal(location, op, frame);
  if (!decided && !call_frame_local) ClassifyFirstOperation(location, block, op, frame_base);
  if (location.registers_set) {
    FormatRegisterName(TargetOf(dwarf), location.regn, location.regcode, location.regop1,
                       location.regop2);
  }
  return location;
}

FrameBaseState FrameBaseFromBlock(const DwarfRun& dwarf, const UnitReadContext& unit,
                                  const ByteReader& block) {
  // GCC's frame base is the canonical frame address: the value the stack
  // pointer had at the call, which the function's CFA rules give.
  if (unit.has_call_frame_frame_base() && block.U8(0) == kOpCallFrameCfa) {
    return {kOpCallFrameCfa, 0, 0};
  }
  const LocationOp op = FirstOperation(dwarf, unit, block);
  return {op.op, op.operand1, op.operand2};
}

bool LabelBlockAddress(const DwarfRun& dwarf, const UnitReadContext& unit, const ByteReader& block,
                       std::uint32_t& address) {
  const std::uint8_t code = block.U8(0);
  const LocationOp op = FirstOperation(dwarf, unit, block);
  const bool in_place = code == kOpAddr || code == kOpConst4u || code == kOpConst4s;
  const bool indexed =
      (IsAddressIndexOp(code) || IsConstantIndexOp(code)) && op.indexed_value_found;
  if (!in_place && !indexed) return false;
  address = op.value;
  return true;
}

namespace {

// A foreign list's register fields come from its first placed row: rows
// of an operation that names no register (DW_OP_addr) are passed over.
const FlocRow& RegisterRow(const UnitReadContext& unit, const FlocTable& rows) {
  if (unit.places_by_whole_expression()) {
    for (const FlocRow& row : rows) {
      if (row.regcode != 0) return row;
    }
  }
  return rows[0];
}

}  // namespace

void ApplyLocationList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                       std::uint32_t list_offset, std::uint32_t base, SymbolRecord& record,
                       const CfaRules& frame) {
  record.floc = {};
  if (unit.reads_standard_forms()) {
    ReadForeignLocationList(dwarf, unit, trace, base, record.floc, list_offset, &frame);
  } else {
    const LocSectionView section = RecordedLocSection(dwarf);
    // An offset outside .debug_loc leaves the rows zero rather than reading
    // whatever the image holds there.
    if (list_offset < section.bytes.size()) {
      ReadLocationList(dwarf, unit.version(), trace, base, record.floc,
                       section.ImagePosition(list_offset));
    }
  }
  const FlocRow& first = RegisterRow(unit, record.floc);
  record.regcode = first.regcode;
  record.regop1 = first.regop1;
  record.regop2 = first.regop2;
  FormatRegisterName(TargetOf(dwarf), record.regn, record.regcode, record.regop1, record.regop2);
}

}  // namespace quenmar::dwarf
