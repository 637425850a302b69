#pragma once
// A ready abbreviation table for C-like test programs, with DW_FORM_ref_addr
// type references as the Renesas toolchains write them. Codes are named by
// what their entries describe; each comment lists the attribute order.
#include <cstdint>

#include "support/dwarf_builder.h"

namespace quenmar::testing {

enum CAbbrev : std::uint32_t {
  kCUnit = 1,            // compile_unit (children): name, low_pc, high_pc
  kCBaseType,            // base_type: name, byte_size data1, encoding data1
  kCVariable,            // variable: name, external flag, type, location block1
  kCTypeFirstVariable,   // variable: type, name, external flag, location block1
  kCStruct,              // structure_type (children): name, byte_size data1
  kCMember,              // member: name, type, data_member_location block1
  kCPointer,             // pointer_type: byte_size data1, type
  kCTypedef,             // typedef: name, type
  kCArray,               // array_type (children): type
  kCSubrangeCount,       // subrange_type: count data1
  kCSubrangeUpper,       // subrange_type: upper_bound data1
  kCEnum,                // enumeration_type (children): name, byte_size data1
  kCSubprogram,          // subprogram (children): external flag, name, low_pc, high_pc
  kCUnnamedStruct,       // structure_type (children): byte_size data1
  kCRef4Variable,        // variable: name, external flag, type ref4, location block1
  kCLabel,               // label: name, low_pc
  kCLateExternalProgram, // subprogram (children): name, low_pc, high_pc, external flag
  kCParameter,           // formal_parameter: name, type, location block1
  kCUnnamedMember,       // member: type, data_member_location block1
  kCVolatile,            // volatile_type: type
  kCEnumerator,          // enumerator: name, const_value data1
  kCUnion,               // union_type (children): name, byte_size data1
  kCLexicalBlock,        // lexical_block (children): low_pc, high_pc
  kCListVariable,        // variable: name, location data4 (a .debug_loc list), type
};

/// Adds the table above to `builder` and returns it.
AbbrevTable& AddCAbbrevs(DwarfBuilder& builder);

/// DW_OP_addr with a 4-byte address in the builder's byte order.
std::vector<std::uint8_t> AddrOp(const DwarfBuilder& builder, std::uint32_t address);
/// DW_OP_plus_uconst with a one-byte operand (below 128).
std::vector<std::uint8_t> MemberOffset(std::uint8_t offset);

}  // namespace quenmar::testing
