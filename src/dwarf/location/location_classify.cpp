// What a DW_AT_location, DW_AT_frame_base or label address says about a
// symbol. Only the first operation of a block counts.
#include "dwarf/location/foreign_lists.h"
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

}  // namespace

BlockLocation ClassifyLocationBlock(const DwarfRun& dwarf, const UnitReadContext& unit,
                                    const ByteReader& block, const FrameBaseState& frame_base) {
  const LocationOp op = FirstOperation(dwarf, unit, block);
  const std::uint8_t code = block.U8(0);
  BlockLocation location;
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
  if (location.registers_set) {
    FormatRegisterName(TargetOf(dwarf), location.regn, location.regcode, location.regop1,
                       location.regop2);
  }
  return location;
}

FrameBaseState FrameBaseFromBlock(const DwarfRun& dwarf, const UnitReadContext& unit,
                                  const ByteReader& block) {
  // GCC's frame base is the canonical frame address: the value the stack
  // pointer had at the call. Its locals are named relative to that register.
  if (unit.has_call_frame_frame_base() && block.U8(0) == kOpCallFrameCfa) {
    return {kOpBreg0 + StackPointerRegister(TargetOf(dwarf)), 0, 0};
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

void ApplyLocationList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                       std::uint32_t list_offset, std::uint32_t base, SymbolRecord& record) {
  record.floc = {};
  if (unit.reads_standard_forms()) {
    ReadForeignLocationList(dwarf, unit, trace, base, record.floc, list_offset);
  } else {
    const LocSectionView section = RecordedLocSection(dwarf);
    // An offset outside .debug_loc leaves the rows zero rather than reading
    // whatever the image holds there.
    if (list_offset < section.bytes.size()) {
      ReadLocationList(dwarf, unit.version(), trace, base, record.floc,
                       section.ImagePosition(list_offset));
    }
  }
  const FlocRow& first = record.floc[0];
  record.regcode = first.regcode;
  record.regop1 = first.regop1;
  record.regop2 = first.regop2;
  FormatRegisterName(TargetOf(dwarf), record.regn, record.regcode, record.regop1, record.regop2);
}

}  // namespace quenmar::dwarf
