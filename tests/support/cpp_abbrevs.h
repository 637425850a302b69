#pragma once
// Abbreviations of the C++ entries GCC writes, in the forms of the C table
// (c_abbrevs.h: string names, ref_addr types, block1 places, one-byte flags),
// so that both tables go into one unit (codes below 128, one byte, as the
// vendor rules read them). A unit is a GCC one by its producer.
//
//   AbbrevTable& t = AddCAbbrevs(dw);
//   AddCppAbbrevs(t);
//   unit.Entry(kCppUnit, {Str("GNU C++17 12.2.0"), Str("r.cpp"), Num(0x1000), Num(0x2000)});
#include <cstdint>

#include "support/dwarf_builder.h"

namespace quenmar::testing {

enum CppAbbrev : std::uint32_t {
  kCppUnit = 64,           // compile_unit (children): producer, name, low_pc, high_pc
  kCppClass,               // class_type (children): name, byte_size data1
  kCppUnnamedClass,        // class_type (children): byte_size data1
  kCppClassDeclaration,    // class_type: name, declaration flag
  kCppInheritance,         // inheritance: type, data_member_location block1
  kCppStaticMember,        // member: name, type, external flag, declaration flag
  kCppStaticVariableDecl,  // variable: name, type, external flag, declaration flag (DWARF 5)
  kCppVptr,                // member: name, type, data_member_location block1, artificial flag
  kCppMethod,              // subprogram (children): external flag, name, declaration flag
  kCppThisParameter,       // formal_parameter: type, artificial flag
  kCppTemplateType,        // template_type_param: name, type
  kCppNamespace,           // namespace (children): name
  kCppAnonymousNamespace,  // namespace (children): no attributes
  kCppReference,           // reference_type: byte_size data1, type
  kCppRvalueReference,     // rvalue_reference_type: byte_size data1, type
  kCppVoidPointer,         // pointer_type: byte_size data1
  kCppUnnamedEnum,         // enumeration_type (children): byte_size data1
  kCppConst,               // const_type: type
  kCppDefinition,          // variable: DW_AT_specification, location block1
  kCppMethodDefinition,    // subprogram (children): DW_AT_specification, low_pc, high_pc
  kCppAbstractInstance,    // subprogram (children): DW_AT_specification, inline data1
  kCppConcreteInstance,    // subprogram (children): abstract_origin, low_pc, high_pc
  kCppUnnamedUnion,        // union_type (children): byte_size data1
  kCppVirtualInheritance,  // inheritance: type, data_member_location block1 (an
                           // expression), virtuality data1
};

/// Adds the declarations above to `table`.
void AddCppAbbrevs(AbbrevTable& table);

}  // namespace quenmar::testing
