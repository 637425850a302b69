/*
 * Checks DecodeLocationOp one operation at a time: the trace text, the position after the
 * operation and the fields of LocationOp. Decode makes the call twice, with and without text, so
 * the tests that go through it also show that asking for text does not change the result. kOpCases
 * covers operand formats and byte orders, while loops cover code ranges whose text follows from
 * the code. Registers, based registers, pieces and sized dereferences set op, addresses and
 * four-byte constants set value, and the other operations tested leave the fields at zero.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dwarf/location/location.h"

namespace quenmar::dwarf {
namespace {

struct Decoded {
  std::string text;
  std::size_t consumed = 0;
  LocationOp op;
};

// address_size decides how many bytes DW_OP_addr takes, and target decides which register names
// appear. The defaults stand for SH, big-endian, with four-byte addresses.
Decoded Decode(const std::vector<std::uint8_t>& bytes, bool big_endian = true,
               std::uint32_t address_size = 4, TargetFamily target = TargetFamily::kSh) {
  const ByteReader reader(bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
  Decoded d;
  d.text = "stale text";  // must be replaced, not appended to
  // The call returns the position after the operation, not a count; decoding from 0 makes the two
  // equal. The result can be larger than bytes.size() when an operand is cut off.
  d.consumed = DecodeLocationOp(reader, 0, address_size, target, d.op, &d.text);
  // Without the trace text the operation decodes the same.
  LocationOp silent;
  EXPECT_EQ(DecodeLocationOp(reader, 0, address_size, target, silent, nullptr), d.consumed);
  EXPECT_EQ(silent.op, d.op.op);
  EXPECT_EQ(silent.operand1, d.op.operand1);
  EXPECT_EQ(silent.operand2, d.op.operand2);
  EXPECT_EQ(silent.value, d.op.value);
  return d;
}

// An op of {} expects zero in all four fields: the operation shows up in the text only.
struct OpCase {
  const char* label;
  std::vector<std::uint8_t> bytes;
  bool big_endian;
  std::uint32_t address_size;
  TargetFamily target;
  std::string text;
  std::size_t consumed;
  LocationOp op;  // op, operand1, operand2, value
};

constexpr auto kSh = TargetFamily::kSh;
constexpr auto kRx = TargetFamily::kRx;
constexpr auto kH8 = TargetFamily::kH8_300;
constexpr auto kExt = TargetFamily::kExtended;

// LEB128 operands hold seven bits a byte, lowest first: E5 8E 26 is 0x65 + (0x0E << 7) + (0x26 <<
// 14) = 0x98765, and a signed 7C is -4. For DW_OP_regx on SH, 5 names R37 because the numbers
// start at R32, and 80 01 is 128, which names DR60. A cut operand still counts at full size, so
// const4u with one operand byte ends at 5, past the two bytes given.
const OpCase kOpCases[] = {
    // Operand bytes show in file order; the value honours the byte order.
    {"addr BE", {0x03, 0x00, 0x00, 0xFF, 0x12}, true, 4, kSh, "DW_OP_addr(0x3)[0000FF12]", 5, {0, 0, 0, 0xFF12}},
    {"addr LE", {0x03, 0x12, 0xFF, 0x00, 0x00}, false, 4, kSh, "DW_OP_addr(0x3)[12FF0000]", 5, {0, 0, 0, 0xFF12}},
    {"addr 2 BE", {0x03, 0xFF, 0x12}, true, 2, kSh, "DW_OP_addr(0x3)[FF12]", 3, {0, 0, 0, 0xFF12}},
    {"addr 2 LE", {0x03, 0x12, 0xFF}, false, 2, kSh, "DW_OP_addr(0x3)[12FF]", 3, {0, 0, 0, 0xFF12}},
    {"deref", {0x06}, true, 4, kSh, "DW_OP_deref(0x6)", 1, {}},
    {"const1u", {0x08, 0x7F}, true, 4, kSh, "DW_OP_const1u(0x8)[7F]", 2, {}},
    {"const1s", {0x09, 0x80}, true, 4, kSh, "DW_OP_const1s(0x9)[80]", 2, {}},
    {"const2u BE", {0x0A, 0x12, 0x34}, true, 4, kSh, "DW_OP_const2u(0xA)[1234]", 3, {}},
    {"const2s LE", {0x0B, 0x34, 0x12}, false, 4, kSh, "DW_OP_const2s(0xB)[3412]", 3, {}},
    {"const4u BE", {0x0C, 0x12, 0x34, 0x56, 0x78}, true, 4, kSh, "DW_OP_const4u(0xC)[12345678]", 5, {0, 0, 0, 0x12345678}},
    {"const4u LE", {0x0C, 0x12, 0x34, 0x56, 0x78}, false, 4, kSh, "DW_OP_const4u(0xC)[12345678]", 5, {0, 0, 0, 0x78563412}},
    {"const4s BE", {0x0D, 0xFF, 0xFF, 0xFF, 0xFE}, true, 4, kSh, "DW_OP_const4s(0xD)[FFFFFFFE]", 5, {0, 0, 0, 0xFFFFFFFE}},
    {"const4s LE", {0x0D, 0xFE, 0xFF, 0xFF, 0xFF}, false, 4, kSh, "DW_OP_const4s(0xD)[FEFFFFFF]", 5, {0, 0, 0, 0xFFFFFFFE}},
    {"const8u", {0x0E, 1, 2, 3, 4, 5, 6, 7, 8}, true, 4, kSh, "DW_OP_const8u(0xE)[0102030405060708]", 9, {}},
    {"const8s", {0x0F, 8, 7, 6, 5, 4, 3, 2, 1}, false, 4, kSh, "DW_OP_const8s(0xF)[0807060504030201]", 9, {}},
    {"constu", {0x10, 0xE5, 0x8E, 0x26}, true, 4, kSh, "DW_OP_constu(0x10)[0x98765]", 4, {}},
    {"consts", {0x11, 0x7F}, true, 4, kSh, "DW_OP_consts(0x11)[0xFFFFFFFF]", 2, {}},
    {"pick", {0x15, 0x03}, true, 4, kSh, "DW_OP_pick(0x15)[03]", 2, {}},
    {"plus_uconst", {0x23, 0x80, 0x01}, true, 4, kSh, "DW_OP_plus_uconst(0x23)[0x80]", 3, {}},
    {"bra", {0x28, 0x00, 0x10}, true, 4, kSh, "DW_OP_bra(0x28)[0010]", 3, {}},
    {"skip", {0x2F, 0xFF, 0xFE}, false, 4, kSh, "DW_OP_skip(0x2F)[FFFE]", 3, {}},
    {"reg5 SH", {0x55}, true, 4, kSh, "DW_OP_regn(0x55)        R5", 1, {0x55, 0, 0, 0}},
    {"reg5 H8S", {0x55}, true, 4, kExt, "DW_OP_regn(0x55)        ER5", 1, {0x55, 0, 0, 0}},
    {"breg14 SH", {0x7E, 0x7C}, true, 4, kSh, "DW_OP_bregn(0x7E)[-4]   @(.-4+R14)", 2, {0x7E, -4, 0, 0}},
    {"breg0 H8S", {0x70, 0x80, 0x01}, true, 4, kExt, "DW_OP_bregn(0x70)[128]   @(.128+ER0)", 3, {0x70, 128, 0, 0}},
    {"regx 5 SH", {0x90, 0x05}, true, 4, kSh, "DW_OP_regx(0x90)        R37", 2, {0x90, 5, 0, 0}},
    {"regx 128 SH", {0x90, 0x80, 0x01}, true, 4, kSh, "DW_OP_regx(0x90)        DR60", 3, {0x90, 128, 0, 0}},
    {"regx 223 SH", {0x90, 0xDF, 0x01}, true, 4, kSh, "DW_OP_regx(0x90)        R???", 3, {0x90, 223, 0, 0}},
    {"regx 24 RX no name", {0x90, 0x18}, true, 4, kRx, "DW_OP_regx(0x90)        ", 2, {0x90, 24, 0, 0}},
    {"fbreg -4", {0x91, 0x7C}, true, 4, kSh, "DW_OP_fbreg(-4)         @(.-4+FB)", 2, {0x91, -4, 0, 0}},
    {"bregx RX", {0x92, 0x03, 0x04}, true, 4, kRx, "DW_OP_bregx(0x92)[3][4] @(R4+R3)", 3, {0x92, 3, 4, 0}},
    {"bregx SH", {0x92, 0x03, 0x7C}, true, 4, kSh, "DW_OP_bregx(0x92)[3][-4] @(.-4+R3)", 3, {0x92, 3, -4, 0}},
    {"bregx H8/300 no name", {0x92, 0x03, 0x04}, true, 4, kH8, "DW_OP_bregx(0x92)[3][4] ", 3, {0x92, 3, 4, 0}},
    {"piece", {0x93, 0x02}, true, 4, kSh, "DW_OP_piece(0x93)[2]", 2, {0x93, 2, 0, 0}},
    {"deref_size", {0x94, 0x04}, true, 4, kSh, "DW_OP_deref_size(0x94)[0x4]", 2, {0x94, 4, 0, 0}},
    {"xderef_size", {0x95, 0x1F}, true, 4, kSh, "DW_OP_xderef_size(0x95)[0x1F]", 2, {0x95, 31, 0, 0}},
    {"nop", {0x96}, true, 4, kSh, "DW_OP_nop(0x96)", 1, {}},
    {"lo_user", {0xE0}, true, 4, kSh, "DW_OP_lo_user(0xE0)", 1, {}},
    {"hi_user", {0xFF}, true, 4, kSh, "DW_OP_hi_user(0xFF)", 1, {}},
    {"unknown 0x9C", {0x9C, 0x55}, true, 4, kSh, "DW_OP_\?\?\?\?\?\?(0x9C)", 1, {}},
    // Operands cut off by the end of the bytes read as zero.
    {"const4u cut", {0x0C, 0x12}, true, 4, kSh, "DW_OP_const4u(0xC)[12000000]", 5, {0, 0, 0, 0x12000000}},
    {"addr cut", {0x03}, false, 4, kSh, "DW_OP_addr(0x3)[00000000]", 5, {}},
};

TEST(DecodeLocationOp, EveryOperationForm) {
  for (const OpCase& c : kOpCases) {
    SCOPED_TRACE(c.label);
    const Decoded d = Decode(c.bytes, c.big_endian, c.address_size, c.target);
    EXPECT_EQ(d.text, c.text);
    // Checked apart from the text, because a wrong size would otherwise show only when the next
    // operation is decoded from the wrong byte.
    EXPECT_EQ(d.consumed, c.consumed);
    EXPECT_EQ(d.op.op, c.op.op);
    EXPECT_EQ(d.op.operand1, c.op.operand1);
    EXPECT_EQ(d.op.operand2, c.op.operand2);
    EXPECT_EQ(d.op.value, c.op.value);
  }
}

// Codes 0x15, 0x23 and 0x28 are missing from this run of numbers because they take operands;
// kOpCases has them.
TEST(DecodeLocationOp, StackOperationsWithoutOperands) {
  const std::vector<std::pair<std::uint8_t, const char*>> names = {
      {0x12, "dup"}, {0x13, "drop"}, {0x14, "over"}, {0x16, "swap"}, {0x17, "rot"},
      {0x18, "xderef"}, {0x19, "abs"}, {0x1A, "and"}, {0x1B, "div"}, {0x1C, "minus"},
      {0x1D, "mod"}, {0x1E, "mul"}, {0x1F, "neg"}, {0x20, "not"}, {0x21, "or"},
      {0x22, "plus"}, {0x24, "shl"}, {0x25, "shr"}, {0x26, "shra"}, {0x27, "xor"},
      {0x29, "eq"}, {0x2A, "ge"}, {0x2B, "gt"}, {0x2C, "le"}, {0x2D, "lt"}, {0x2E, "ne"}};
  for (const auto& [code, name] : names) {
    // The extra 0x55 is a valid DW_OP_reg5. If it were taken as an operand, consumed would be 2.
    const Decoded d = Decode({code, 0x55});
    char expected[48];
    std::snprintf(expected, sizeof expected, "DW_OP_%s(0x%X)", name, code);
    EXPECT_EQ(d.text, expected);
    EXPECT_EQ(d.consumed, 1u) << d.text;
    EXPECT_EQ(d.op.op, 0u) << d.text;
  }
}

TEST(DecodeLocationOp, Literals) {
  for (unsigned n = 0; n < 32; ++n) {
    const Decoded d = Decode({static_cast<std::uint8_t>(0x30 + n)});
    char expected[32];
    // The literal is printed in decimal and the code in hexadecimal, so 10 gives
    // DW_OP_lit10(0x3A).
    std::snprintf(expected, sizeof expected, "DW_OP_lit%u(0x%X)", n, 0x30 + n);
    EXPECT_EQ(d.text, expected);
    EXPECT_EQ(d.consumed, 1u);
  }
}

// The register number is part of the code: code minus 0x50 for a plain register and minus 0x70 for
// a based one. The two halves use different targets so that both prefixes, ER and R, are covered
// for all 32 numbers.
TEST(DecodeLocationOp, RegistersAndBasedRegistersName) {
  for (unsigned n = 0; n < 32; ++n) {
    const auto reg = Decode({static_cast<std::uint8_t>(0x50 + n)}, true, 4, kExt);
    char expected[64];
    std::snprintf(expected, sizeof expected, "DW_OP_regn(0x%X)        ER%u", 0x50 + n, n);
    EXPECT_EQ(reg.text, expected);
    EXPECT_EQ(reg.op.op, 0x50 + n);
    const auto breg = Decode({static_cast<std::uint8_t>(0x70 + n), 0x08}, true, 4, kRx);
    std::snprintf(expected, sizeof expected, "DW_OP_bregn(0x%X)[8]   @(.8+R%u)", 0x70 + n, n);
    EXPECT_EQ(breg.text, expected);
    EXPECT_EQ(breg.consumed, 2u);
    EXPECT_EQ(breg.op.op, 0x70 + n);
    EXPECT_EQ(breg.op.operand1, 8);
  }
}

TEST(DecodeLocationOp, UnknownCodesConsumeOneByte) {
  // These six codes and the two ranges are the gaps between the named codes. 0xE0 and 0xFF are
  // left out because they have names, lo_user and hi_user. A code that gains a decoding has to be
  // taken out of this list.
  std::vector<unsigned> codes = {0x00, 0x01, 0x02, 0x04, 0x05, 0x07};
  for (unsigned c = 0x97; c <= 0xDF; ++c) codes.push_back(c);
  for (unsigned c = 0xE1; c <= 0xFE; ++c) codes.push_back(c);
  for (unsigned code : codes) {
    // The two bytes after the code would decode as DW_OP_regx with register 5, so they must be
    // left for the next operation.
    const Decoded d = Decode({static_cast<std::uint8_t>(code), 0x90, 0x05});
    char expected[32];
    // Passing the question marks through %s keeps them apart from the parenthesis, so no escapes
    // against trigraphs are needed here.
    std::snprintf(expected, sizeof expected, "DW_OP_%s(0x%X)", "??????", code);
    EXPECT_EQ(d.text, expected);
    EXPECT_EQ(d.consumed, 1u) << d.text;
    EXPECT_EQ(d.op.op, 0u) << d.text;
  }
}

TEST(DecodeLocationOp, DecodesAtAPositionInsideTheBytes) {
  const std::vector<std::uint8_t> bytes = {0x55, 0x93, 0x02, 0x56};
  const ByteReader reader(bytes);
  LocationOp op;
  std::string text;
  // Starting at 1 tells position and count apart: the operation takes two bytes, and the result is
  // 3.
  EXPECT_EQ(DecodeLocationOp(reader, 1, 4, kSh, op, &text), 3u);
  EXPECT_EQ(text, "DW_OP_piece(0x93)[2]");
  LocationOp past;
  // Nothing in the result sets this apart from a real zero byte, and the returned position lies
  // beyond the data. Code that walks an expression therefore has to check for the end itself.
  EXPECT_EQ(DecodeLocationOp(reader, 4, 4, kSh, past, &text), 5u);  // past the end: code 0
  EXPECT_EQ(text, "DW_OP_\?\?\?\?\?\?(0x0)");
}

}  // namespace
}  // namespace quenmar::dwarf
