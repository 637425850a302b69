#pragma once
#include <cstdint>

namespace quenmar::dwarf {

// The DW_TAG codes the conversion rules name.
enum Tag : std::uint32_t {
  kTagArrayType = 0x01,
  kTagEnumerationType = 0x04,
  kTagFormalParameter = 0x05,
  kTagLabel = 0x0a,
  kTagLexicalBlock = 0x0b,
  kTagMember = 0x0d,
  kTagPointerType = 0x0f,
  kTagReferenceType = 0x10,
  kTagCompileUnit = 0x11,
  kTagStructureType = 0x13,
  kTagSubroutineType = 0x15,
  kTagTypedef = 0x16,
  kTagUnionType = 0x17,
  kTagSubrangeType = 0x21,
  kTagBaseType = 0x24,
  kTagConstType = 0x26,
  kTagEnumerator = 0x28,
  kTagSubprogram = 0x2e,
  kTagVariable = 0x34,
  kTagVolatileType = 0x35,
  kTagRestrictType = 0x37,
  kTagAtomicType = 0x47,
  // Tags of C++ units (GCC, LLVM).
  kTagClassType = 0x02,
  kTagInheritance = 0x1c,
  kTagNamespace = 0x39,
  kTagRvalueReferenceType = 0x42,
};

// The DW_AT codes the conversion rules name.
enum Attribute : std::uint32_t {
  kAtSibling = 0x01,
  kAtLocation = 0x02,
  kAtName = 0x03,
  kAtByteSize = 0x0b,
  kAtBitOffset = 0x0c,
  kAtBitSize = 0x0d,
  kAtLowPc = 0x11,
  kAtHighPc = 0x12,
  kAtUpperBound = 0x2f,
  kAtCount = 0x37,
  kAtDataMemberLocation = 0x38,
  kAtDeclFile = 0x3a,
  kAtEncoding = 0x3e,
  kAtExternal = 0x3f,
  kAtFrameBase = 0x40,
  kAtType = 0x49,
  // Attributes that only the units of GCC and LLVM carry among those read.
  kAtStmtList = 0x10,
  kAtProducer = 0x25,
  kAtAbstractOrigin = 0x31,
  kAtSpecification = 0x47,
  kAtDeclaration = 0x3c,
  kAtRanges = 0x55,
  kAtDataBitOffset = 0x6b,
  kAtStrOffsetsBase = 0x72,
  kAtAddrBase = 0x73,
  kAtRnglistsBase = 0x74,
  kAtLoclistsBase = 0x8c,
};

}  // namespace quenmar::dwarf
