#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/byte_reader.h"
#include "dwarf/line/line_opcode.h"
#include "dwarf/line/standard_header.h"

namespace quenmar::dwarf {

/// What an opcode does in a unit read by DWARF's rules: 0 is extended, the
/// opcodes below the header's opcode_base are standard, all others special.
/// Standard opcodes past DW_LNS_set_isa are unknown and do nothing.
LineOpKind ClassifyStandardUnitOpcode(std::uint8_t opcode, std::uint32_t opcode_base);

/// A special opcode of such a unit (one byte, no operand): any but 0 from
/// opcode_base on.
inline bool IsSpecialOpcode(std::uint8_t opcode, std::uint32_t opcode_base) {
  return opcode != 0 && opcode >= opcode_base;
}
inline bool IsSpecialOpcode(std::uint8_t opcode, const StandardLineHeader& header) {
  return IsSpecialOpcode(opcode, header.opcode_base);
}

/// Decodes the opcode at `pos` of such a unit. An unknown standard opcode
/// steps over as many ULEB128 operands as standard_opcode_lengths gives it;
/// DW_LNE_set_address reads an address as wide as its operand.
LineOp DecodeStandardLineOp(const ByteReader& reader, std::size_t pos,
                            const StandardLineHeader& header);

/// The -d label of an opcode of such a unit.
std::string StandardLineOpLabel(std::uint8_t opcode, std::uint32_t opcode_base);

}  // namespace quenmar::dwarf
