/*
 * Supplies tests with a ready abbreviation table for hand-built DWARF of C programs, and with the
 * short location expressions its entries need. A test adds the table to its builder, then writes
 * entries by code, giving the values in exactly the order and form listed here, since an entry
 * carries no attribute names of its own. Variants of one tag differ in attribute order or form, so
 * that a reader can be tried with each.
 */
#include "support/c_abbrevs.h"

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"

namespace quenmar::testing {

// The flag after the tag says whether entries have children. After an entry with true, its
// children follow and a null entry must close them, even when there are none.
AbbrevTable& AddCAbbrevs(DwarfBuilder& builder) {
  using namespace dwarf;
  AbbrevTable& t = builder.AddAbbrevTable();
  t.Add(kCUnit, kTagCompileUnit, true,
        {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  t.Add(kCBaseType, kTagBaseType, false,
        {{kAtName, kFormString}, {kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}});
  t.Add(kCVariable, kTagVariable, false,
        {{kAtName, kFormString}, {kAtExternal, kFormFlag}, {kAtType, kFormRefAddr},
         {kAtLocation, kFormBlock1}});
  // Here the type reference is read before the name, the reverse of kCVariable.
  t.Add(kCTypeFirstVariable, kTagVariable, false,
        {{kAtType, kFormRefAddr}, {kAtName, kFormString}, {kAtExternal, kFormFlag},
         {kAtLocation, kFormBlock1}});
  t.Add(kCStruct, kTagStructureType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kCMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormBlock1}});
  t.Add(kCPointer, kTagPointerType, false, {{kAtByteSize, kFormData1}, {kAtType, kFormRefAddr}});
  t.Add(kCTypedef, kTagTypedef, false, {{kAtName, kFormString}, {kAtType, kFormRefAddr}});
  t.Add(kCArray, kTagArrayType, true, {{kAtType, kFormRefAddr}});
  // An array of ten elements has count 10 here but upper bound 9 in the next form, as C indexes
  // start at 0.
  t.Add(kCSubrangeCount, kTagSubrangeType, false, {{kAtCount, kFormData1}});
  t.Add(kCSubrangeUpper, kTagSubrangeType, false, {{kAtUpperBound, kFormData1}});
  t.Add(kCEnum, kTagEnumerationType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kCSubprogram, kTagSubprogram, true,
        {{kAtExternal, kFormFlag}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormAddr}});
  t.Add(kCUnnamedStruct, kTagStructureType, true, {{kAtByteSize, kFormData1}});
  // A ref4 value counts from the start of its unit, a ref_addr value from the start of the
  // section. For a unit at 0x40 and a type at 0x65 they are 0x25 and 0x65.
  t.Add(kCRef4Variable, kTagVariable, false,
        {{kAtName, kFormString}, {kAtExternal, kFormFlag}, {kAtType, kFormRef4},
         {kAtLocation, kFormBlock1}});
  t.Add(kCLabel, kTagLabel, false, {{kAtName, kFormString}, {kAtLowPc, kFormAddr}});
  // The external flag comes last, so the name and both addresses are read before it is known.
  t.Add(kCLateExternalProgram, kTagSubprogram, true,
        {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr},
         {kAtExternal, kFormFlag}});
  t.Add(kCParameter, kTagFormalParameter, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kCUnnamedMember, kTagMember, false,
        {{kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormBlock1}});
  t.Add(kCVolatile, kTagVolatileType, false, {{kAtType, kFormRefAddr}});
  t.Add(kCEnumerator, kTagEnumerator, false, {{kAtName, kFormString}, {0x1c, kFormData1}});
  t.Add(kCUnion, kTagUnionType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kCLexicalBlock, kTagLexicalBlock, true, {{kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  // As data4 the location is an offset to a location list, not an expression block.
  t.Add(kCListVariable, kTagVariable, false,
        {{kAtName, kFormString}, {kAtLocation, kFormData4}, {kAtType, kFormRefAddr}});
  return t;
}

// The address follows the builder's byte order: 0x400 becomes 00 00 04 00 in big endian and 00 04
// 00 00 in little, after the operation byte.
std::vector<std::uint8_t> AddrOp(const DwarfBuilder& builder, std::uint32_t address) {
  ByteWriter w(builder.big_endian());
  w.U8(dwarf::kOpAddr).U32(address);
  return w.bytes();
}

// The operand is a ULEB128 number, and one byte of that holds 0 to 127, so offsets must stay below
// 0x80.
std::vector<std::uint8_t> MemberOffset(std::uint8_t offset) {
  return {dwarf::kOpPlusUconst, offset};
}

}  // namespace quenmar::testing
