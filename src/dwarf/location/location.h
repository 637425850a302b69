#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/byte_reader.h"
#include "common/fixed_text.h"
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/format/unit_read_context.h"
#include "dwarf/frame/cfa_rules.h"
#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {

/// Register naming follows e_machine: RX, SH, H8/300, and the
/// extended-register family for every other machine (H8/300H, H8S, ...).
enum class TargetFamily { kRx, kSh, kH8_300, kExtended };
TargetFamily TargetFor(std::uint32_t e_machine);

/// One decoded DW_OP operation. Handed over cleared; the decoder fills only
/// what the operation defines.
struct LocationOp {
  std::uint16_t op = 0;
  std::int32_t operand1 = 0;
  std::int32_t operand2 = 0;
  std::uint32_t value = 0;  // DW_OP_addr address, DW_OP_const4u/s constant
  /// DW_OP_addrx, DW_OP_constx and their GNU forerunners (foreign units):
  /// `value` holds the .debug_addr entry; false when the index lies outside
  /// the unit's table, and `value` is then 0.
  bool indexed_value_found = false;
};

/// The .debug_addr table of a foreign unit, by which DW_OP_addrx,
/// DW_OP_constx and the DW_LLE_*x list entries name their addresses.
struct AddressTable {
  ByteReader bytes;                // the .debug_addr section
  std::uint32_t base = 0;          // DW_AT_addr_base: the unit's entry 0
  std::uint32_t address_size = 4;  // the size of each entry

  /// The entry at `index`; false, and `address` unchanged, when the entry
  /// does not lie wholly inside the section.
  bool Read(std::uint32_t index, std::uint32_t& address) const;
};

/// How the operations of one unit are decoded: the address size, the
/// target's register names and, for a unit that GCC or LLVM wrote, the
/// operations of DWARF 3 to 5 with the unit's .debug_addr table.
struct OperationSet {
  std::uint32_t address_size = 4;
  TargetFamily target = TargetFamily::kRx;
  bool foreign = false;
  /// A list entry's operations together decide whether it has a place.
  bool whole_expressions = false;
  AddressTable addresses{};  // foreign units only
};

/// The operation set of `unit`.
OperationSet OperationSetOf(const DwarfRun& dwarf, const UnitReadContext& unit);

/// The frame base of the current subprogram: op and operands of the first
/// operation of its DW_AT_frame_base block; all zero when none was seen.
struct FrameBaseState {
  std::uint32_t op = 0;
  std::int32_t operand1 = 0;
  std::int32_t operand2 = 0;
};

/// Decodes the operation at `pos` of `bytes` (a location block held in an
/// attribute's value area, or a location list's expression) into `op` and,
/// when `text` is given, sets it to the trace text. Returns the position
/// after the operation. A vendor set knows the DWARF 2 operations only (any
/// other code consumes its code byte alone); a foreign set steps over every
/// operation of DWARF 2 to 5 and the GNU extensions with its operands,
/// never beyond the end of `bytes` for an operand of declared length.
std::size_t DecodeLocationOp(const ByteReader& bytes, std::size_t pos, const OperationSet& ops,
                             LocationOp& op, std::string* text);

/// The vendor operation set: DecodeLocationOp with the DWARF 2 table.
std::size_t DecodeLocationOp(const ByteReader& bytes, std::size_t pos, std::uint32_t address_size,
                             TargetFamily target, LocationOp& op, std::string* text);

/// `regn` for a register code and its operands; leaves `text` unchanged when
/// the code has no name. Returns whether a name was written.
bool FormatRegisterName(TargetFamily target, FixedText<32>& text, std::uint32_t code,
                        std::int32_t operand1, std::int32_t operand2);

/// Joins DW_OP_reg + DW_OP_piece rows of a LOCAL_R / LOCAL_F record into
/// register-pair codes; true when at least one pair was formed.
bool PairRegisterPieces(SymbolRecord& record);

bool IsRegisterRelative(TargetFamily target, std::uint32_t code);

/// Reads one vendor location list of a unit of `unit_version` at image
/// position `pos` into `table` from row 0
/// (rows run on across the list's entries), adding `base` to every address
/// and tracing each operation into `trace`. Returns the position after the
/// list's end entry, or the section end for a list cut off by it. With -l,
/// or when `pos` lies outside the .debug_loc data recorded by
/// GetDebugLocAll, nothing is read, the table is unchanged and `pos` is
/// returned.
std::size_t ReadLocationList(DwarfRun& dwarf, std::uint32_t unit_version, OutputFile* trace,
                             std::uint32_t base, FlocTable& table, std::size_t pos);

/// What a DW_AT_location block says about a variable or parameter.
struct BlockLocation {
  enum class Kind { kNoEffect, kNon, kAddress, kRegister, kFrame };
  Kind kind = Kind::kNoEffect;
  std::uint32_t address = 0;  // kAddress (low 16 bits with a 2-byte address size)
  /// regcode/regop1/regop2 were given. A DW_OP_regx followed by an operation
  /// other than DW_OP_piece leaves them unset: the record keeps its register
  /// fields, and regn is then empty.
  bool registers_set = false;
  std::uint32_t regcode = 0;
  std::int32_t regop1 = 0;
  std::int32_t regop2 = 0;
  FixedText<32> regn;         // for kRegister and kFrame
  /// Places that change over the function (a frame local under CFA rules
  /// that differ): the symbol's location rows. Row 0 of an empty table has
  /// no range.
  FlocTable rows{};
};

/// Classifies a DW_FORM_block1/block2 location. A vendor unit's block is
/// classified by its first operation; a foreign unit's by all of them: a
/// computed value or pieces other than two registers have no place (kNon),
/// two register pieces give the register-pair code, and DW_OP_fbreg under a
/// DW_OP_call_frame_cfa frame base is relative to the register and offset of
/// the CFA rules in `frame` (rows when they differ over the function), or
/// the bare frame-base form when `frame` is empty. `block` reads the block's
/// bytes (zero past them).
BlockLocation ClassifyLocationBlock(const DwarfRun& dwarf, const UnitReadContext& unit,
                                    const ByteReader& block, const FrameBaseState& frame_base,
                                    const CfaRules& frame = {});

/// The frame-base state a DW_FORM_block1 DW_AT_frame_base sets: op and
/// operands of its first operation. In a foreign unit a frame base of
/// DW_OP_call_frame_cfa keeps that op: its locals are placed by the
/// function's CFA rules.
FrameBaseState FrameBaseFromBlock(const DwarfRun& dwarf, const UnitReadContext& unit,
                                  const ByteReader& block);

/// DW_AT_location or DW_AT_low_pc of a label in DW_FORM_block1: the value of
/// a first DW_OP_addr, DW_OP_const4u or DW_OP_const4s (in a foreign unit
/// also a DW_OP_addrx or DW_OP_constx found in .debug_addr); false for any
/// other first operation (`address` is then unchanged).
bool LabelBlockAddress(const DwarfRun& dwarf, const UnitReadContext& unit, const ByteReader& block,
                       std::uint32_t& address);

/// A DW_FORM_data4 location or frame base: reads the list at that offset of
/// .debug_loc with `base` into the record's rows and sets regcode, regop1,
/// regop2 from row 0 and regn. Leaves ident alone. Without a recorded
/// .debug_loc, or with an offset outside it, the rows are all zero (regcode
/// 0, regn unchanged). In a foreign unit the list is read as the DWARF
/// standard writes it: from .debug_loc (DWARF 2 to 4, two-byte expression
/// lengths, base-address selection entries) or, in a DWARF 5 unit, from
/// .debug_loclists at that offset from the section start; its entries
/// without a place give no rows, the register fields come from the first
/// row that has a register code, and entries at DW_OP_fbreg are placed by
/// the CFA rules in `frame`.
void ApplyLocationList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                       std::uint32_t list_offset, std::uint32_t base, SymbolRecord& record,
                       const CfaRules& frame = {});

}  // namespace quenmar::dwarf
