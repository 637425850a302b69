#pragma once
#include <cstdint>

// The DWARF codes Quenmar reads, in one place: tags, attributes, forms,
// location operations, line-program opcodes, list entry kinds and
// call-frame instructions.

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
  // The scope of an inlined call's locals (GCC, LLVM).
  kTagInlinedSubroutine = 0x1d,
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
  kAtInline = 0x20,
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

// DW_FORM codes of DWARF 2 and 3.
enum Form : std::uint32_t {
  kFormAddr = 0x01,
  kFormBlock2 = 0x03,
  kFormBlock4 = 0x04,
  kFormData2 = 0x05,
  kFormData4 = 0x06,
  kFormData8 = 0x07,
  kFormString = 0x08,
  kFormBlock = 0x09,
  kFormBlock1 = 0x0a,
  kFormData1 = 0x0b,
  kFormFlag = 0x0c,
  kFormSdata = 0x0d,
  kFormStrp = 0x0e,
  kFormUdata = 0x0f,
  kFormRefAddr = 0x10,
  kFormRef1 = 0x11,
  kFormRef2 = 0x12,
  kFormRef4 = 0x13,
  kFormRef8 = 0x14,
  kFormRefUdata = 0x15,
  kFormIndirect = 0x16,
  // The forms of DWARF 4 and 5 (and GCC's index forms), read in the units of
  // GCC and LLVM only.
  kFormSecOffset = 0x17,
  kFormExprloc = 0x18,
  kFormFlagPresent = 0x19,
  kFormStrx = 0x1a,
  kFormAddrx = 0x1b,
  kFormRefSup4 = 0x1c,
  kFormStrpSup = 0x1d,
  kFormData16 = 0x1e,
  kFormLineStrp = 0x1f,
  kFormRefSig8 = 0x20,
  kFormImplicitConst = 0x21,
  kFormLoclistx = 0x22,
  kFormRnglistx = 0x23,
  kFormRefSup8 = 0x24,
  kFormStrx1 = 0x25,
  kFormStrx2 = 0x26,
  kFormStrx3 = 0x27,
  kFormStrx4 = 0x28,
  kFormAddrx1 = 0x29,
  kFormAddrx2 = 0x2a,
  kFormAddrx3 = 0x2b,
  kFormAddrx4 = 0x2c,
  kFormGnuAddrIndex = 0x1f01,
  kFormGnuStrIndex = 0x1f02,
  kFormGnuRefAlt = 0x1f20,
  kFormGnuStrpAlt = 0x1f21,
};

// The DW_OP codes that location rules look at.
inline constexpr std::uint32_t kOpAddr = 0x03;
inline constexpr std::uint32_t kOpConst4u = 0x0C;
inline constexpr std::uint32_t kOpConst4s = 0x0D;
inline constexpr std::uint32_t kOpPlusUconst = 0x23;
inline constexpr std::uint32_t kOpReg0 = 0x50;
inline constexpr std::uint32_t kOpReg7 = 0x57;
inline constexpr std::uint32_t kOpReg31 = 0x6F;
inline constexpr std::uint32_t kOpBreg0 = 0x70;
inline constexpr std::uint32_t kOpBreg31 = 0x8F;
inline constexpr std::uint32_t kOpRegx = 0x90;
inline constexpr std::uint32_t kOpFbreg = 0x91;
inline constexpr std::uint32_t kOpBregx = 0x92;
inline constexpr std::uint32_t kOpPiece = 0x93;
// Operations of DWARF 3 to 5 and the GNU extensions, read in foreign units.
inline constexpr std::uint32_t kOpCallFrameCfa = 0x9C;
inline constexpr std::uint32_t kOpAddrx = 0xA1;
inline constexpr std::uint32_t kOpConstx = 0xA2;
inline constexpr std::uint32_t kOpGnuAddrIndex = 0xFB;
inline constexpr std::uint32_t kOpGnuConstIndex = 0xFC;

// DW_OP codes that only the whole-expression reading of foreign units asks
// for: pieces, and the operations whose value lives in no place.
inline constexpr std::uint32_t kOpBitPiece = 0x9D;
inline constexpr std::uint32_t kOpImplicitValue = 0x9E;
inline constexpr std::uint32_t kOpStackValue = 0x9F;
inline constexpr std::uint32_t kOpImplicitPointer = 0xA0;
inline constexpr std::uint32_t kOpEntryValue = 0xA3;
inline constexpr std::uint32_t kOpGnuImplicitPointer = 0xF2;
inline constexpr std::uint32_t kOpGnuEntryValue = 0xF3;
inline constexpr std::uint32_t kOpGnuParameterRef = 0xFA;


// DW_LNS_* standard opcodes of a line-number program.
inline constexpr std::uint8_t kLnsCopy = 1;
inline constexpr std::uint8_t kLnsAdvancePc = 2;
inline constexpr std::uint8_t kLnsAdvanceLine = 3;
inline constexpr std::uint8_t kLnsSetFile = 4;
inline constexpr std::uint8_t kLnsSetColumn = 5;
inline constexpr std::uint8_t kLnsNegateStmt = 6;
inline constexpr std::uint8_t kLnsSetBasicBlock = 7;
inline constexpr std::uint8_t kLnsConstAddPc = 8;
inline constexpr std::uint8_t kLnsFixedAdvancePc = 9;
inline constexpr std::uint8_t kLnsSetPrologueEnd = 10;
inline constexpr std::uint8_t kLnsSetEpilogueBegin = 11;
inline constexpr std::uint8_t kLnsSetIsa = 12;

// DW_LNE_* extended opcodes of a line-number program.
inline constexpr std::uint8_t kEndSequence = 1;
inline constexpr std::uint8_t kSetAddress = 2;
inline constexpr std::uint8_t kDefineFile = 3;
inline constexpr std::uint8_t kSetDiscriminator = 4;

// DW_LNCT_* content types of a DWARF 5 directory or file entry.
inline constexpr std::uint32_t kLnctPath = 0x1;
inline constexpr std::uint32_t kLnctDirectoryIndex = 0x2;
inline constexpr std::uint32_t kLnctTimestamp = 0x3;
inline constexpr std::uint32_t kLnctSize = 0x4;
inline constexpr std::uint32_t kLnctMd5 = 0x5;

// DW_RLE_* entry kinds of a DWARF 5 range list.
enum RangeEntry : std::uint8_t {
  kRleEndOfList = 0,
  kRleBaseAddressx = 1,
  kRleStartxEndx = 2,
  kRleStartxLength = 3,
  kRleOffsetPair = 4,
  kRleBaseAddress = 5,
  kRleStartEnd = 6,
  kRleStartLength = 7,
};

// DW_CFA codes. The three primary ones keep an operand in their low six bits.
inline constexpr std::uint8_t kCfaPrimaryMask = 0xC0;
inline constexpr std::uint8_t kCfaAdvanceLoc = 0x40;
inline constexpr std::uint8_t kCfaOffset = 0x80;
inline constexpr std::uint8_t kCfaRestore = 0xC0;

inline constexpr std::uint8_t kCfaNop = 0x00;
inline constexpr std::uint8_t kCfaSetLoc = 0x01;
inline constexpr std::uint8_t kCfaAdvanceLoc1 = 0x02;
inline constexpr std::uint8_t kCfaAdvanceLoc2 = 0x03;
inline constexpr std::uint8_t kCfaAdvanceLoc4 = 0x04;
inline constexpr std::uint8_t kCfaOffsetExtended = 0x05;
inline constexpr std::uint8_t kCfaRestoreExtended = 0x06;
inline constexpr std::uint8_t kCfaUndefined = 0x07;
inline constexpr std::uint8_t kCfaSameValue = 0x08;
inline constexpr std::uint8_t kCfaRegister = 0x09;
inline constexpr std::uint8_t kCfaRememberState = 0x0A;
inline constexpr std::uint8_t kCfaRestoreState = 0x0B;
inline constexpr std::uint8_t kCfaDefCfa = 0x0C;
inline constexpr std::uint8_t kCfaDefCfaRegister = 0x0D;
inline constexpr std::uint8_t kCfaDefCfaOffset = 0x0E;
inline constexpr std::uint8_t kCfaDefCfaExpression = 0x0F;
inline constexpr std::uint8_t kCfaExpression = 0x10;
inline constexpr std::uint8_t kCfaOffsetExtendedSf = 0x11;
inline constexpr std::uint8_t kCfaDefCfaSf = 0x12;
inline constexpr std::uint8_t kCfaDefCfaOffsetSf = 0x13;
inline constexpr std::uint8_t kCfaValOffset = 0x14;
inline constexpr std::uint8_t kCfaValOffsetSf = 0x15;
inline constexpr std::uint8_t kCfaValExpression = 0x16;
inline constexpr std::uint8_t kCfaGnuWindowSave = 0x2D;
inline constexpr std::uint8_t kCfaGnuArgsSize = 0x2E;
inline constexpr std::uint8_t kCfaGnuNegativeOffsetExtended = 0x2F;


}  // namespace quenmar::dwarf
