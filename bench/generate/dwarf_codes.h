/*
 * Gives names to the DWARF numbers that the generator puts into abbreviation tables and
 * expressions. The enumerations are unscoped, so their values convert to integers without a cast
 * and can be added to, and each has a fixed underlying type.
 */
#pragma once
// DWARF numbers the generator writes (tags, attributes, forms, operations).
#include <cstdint>

namespace quenmar::generate {

enum Tag : std::uint16_t {
  kTagArray = 0x01, kTagEnum = 0x04, kTagParam = 0x05, kTagLabel = 0x0a, kTagLexical = 0x0b,
  kTagMember = 0x0d, kTagPointer = 0x0f, kTagCu = 0x11, kTagStruct = 0x13, kTagSubroutine = 0x15,
  kTagTypedef = 0x16, kTagUnion = 0x17, kTagUnspecifiedParams = 0x18, kTagSubrange = 0x21,
  kTagBase = 0x24, kTagConst = 0x26, kTagEnumerator = 0x28, kTagSubprogram = 0x2e,
  kTagVariable = 0x34, kTagVolatile = 0x35,
};
// Written as ULEB128, so values from 0x80 on take two bytes: 0x2117 becomes 97 42.
enum Attr : std::uint16_t {
  kAtSibling = 0x01, kAtLocation = 0x02, kAtName = 0x03, kAtByteSize = 0x0b,
  kAtBitOffset = 0x0c, kAtBitSize = 0x0d, kAtStmtList = 0x10, kAtLowPc = 0x11, kAtHighPc = 0x12,
  kAtLanguage = 0x13, kAtCompDir = 0x1b, kAtConstValue = 0x1c, kAtProducer = 0x25,
  kAtPrototyped = 0x27, kAtReturnAddr = 0x2a, kAtUpperBound = 0x2f, kAtCount = 0x37,
  kAtMemberLocation = 0x38, kAtDeclColumn = 0x39, kAtDeclFile = 0x3a, kAtDeclLine = 0x3b,
  kAtDeclaration = 0x3c, kAtEncoding = 0x3e, kAtExternal = 0x3f, kAtFrameBase = 0x40,
  kAtSpecification = 0x47, kAtType = 0x49, kAtDataBitOffset = 0x6b, kAtStrOffsetsBase = 0x72,
  kAtAddrBase = 0x73, kAtCallAllCalls = 0x7a, kAtNoreturn = 0x87, kAtGnuAllCallSites = 0x2117,
};
// The form decides how a value is encoded, so an entry's value must be written just as its form
// says.
enum Form : std::uint8_t {
  kAddr = 0x01, kData2 = 0x05, kData4 = 0x06, kString = 0x08, kBlock1 = 0x0a, kData1 = 0x0b,
  kFlag = 0x0c, kSdata = 0x0d, kStrp = 0x0e, kUdata = 0x0f, kRefAddr = 0x10, kRef4 = 0x13,
  kSecOffset = 0x17, kExprloc = 0x18, kFlagPresent = 0x19, kAddrx = 0x1b, kLineStrp = 0x1f,
  kImplicitConst = 0x21, kStrx1 = 0x25, kStrx2 = 0x26,
};
// kOpReg0 and kOpBreg0 are the first of 32 operations each, one per register: register 14 is 0x50
// + 14 = 0x5E or 0x70 + 14 = 0x7E.
enum Op : std::uint8_t {
  kOpAddr = 0x03, kOpPlusUconst = 0x23, kOpReg0 = 0x50, kOpBreg0 = 0x70, kOpFbreg = 0x91,
  kOpPiece = 0x93, kOpCallFrameCfa = 0x9c, kOpAddrx = 0xa1,
};

}  // namespace quenmar::generate
