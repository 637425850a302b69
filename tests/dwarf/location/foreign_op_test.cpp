// DW_OP decoding in units that GCC or LLVM wrote: the operations of DWARF 3
// to 5 and the GNU extensions are stepped over with their operands, the
// indexed ones read .debug_addr; a vendor unit keeps its DWARF 2 table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dwarf/location/location.h"
#include "support/dwarf_loc_builder.h"

namespace quenmar::dwarf {
namespace {

using quenmar::testing::DebugAddrBuilder;
using quenmar::testing::LocationExpr;

// A foreign operation set whose .debug_addr holds 0x8000, 0x9000, 0x9010.
struct ForeignOps {
  // The table is built big-endian and read through a ByteReader without a byte-order flag. The
  // operand bytes in these tests rely on the same default: 0, 0, 1, 0 decodes as 0x100.
  std::vector<std::uint8_t> addr =
      DebugAddrBuilder(true).Address(0x8000).Address(0x9000).Address(0x9010).bytes();
  OperationSet ops;
  ForeignOps() {
    ops.address_size = 4;
    ops.target = TargetFamily::kSh;
    ops.foreign = true;
    // Index n is looked up at base + n * 4, so the base has to point past the table header at the
    // first address. A base of 0 would return header bytes as addresses.
    ops.addresses = {ByteReader(addr), DebugAddrBuilder::kBase, 4};
  }
};

// One operation with its complete operands and nothing after it, so next equals the size of bytes
// in every row. The text shows a counted block by its length alone: implicit_value with four data
// bytes prints [0x4], not the data.
struct OpCase {
  const char* label;
  std::vector<std::uint8_t> bytes;
  std::size_t next;  // bytes consumed in a foreign unit
  const char* text;
};

// The sizes cover each operand form. For bit_piece, 200 needs two ULEB128 bytes (0xC8 0x01), which
// gives 1 + 2 + 1 = 4. For implicit_pointer, a four-byte reference and the two-byte SLEB128 of
// -200 give 1 + 4 + 2 = 7. The expression nested in entry_value is skipped as a block, not
// decoded. For GNU_encoded_addr the encoding byte sets the operand size: 0x03 takes four bytes,
// 0x00 takes the unit's address size and 0x01 takes a ULEB128.
std::vector<OpCase> LaterOperationCases() {
  return {
      {"push_object_address", {0x97}, 1, "DW_OP_push_object_address(0x97)"},
      {"call2", {0x98, 0x12, 0x34}, 3, "DW_OP_call2(0x98)[1234]"},
      {"call4", {0x99, 1, 2, 3, 4}, 5, "DW_OP_call4(0x99)[01020304]"},
      {"call_ref", {0x9A, 1, 2, 3, 4}, 5, "DW_OP_call_ref(0x9A)[01020304]"},
      {"form_tls_address", {0x9B}, 1, "DW_OP_form_tls_address(0x9B)"},
      {"call_frame_cfa", {0x9C}, 1, "DW_OP_call_frame_cfa(0x9C)"},
      {"bit_piece", LocationExpr().Op(0x9D).Uleb(200).Uleb(3).bytes(), 4,
       "DW_OP_bit_piece(0x9D)[0xC8][0x3]"},
      {"implicit_value", {0x9E, 4, 0xDE, 0xAD, 0xBE, 0xEF}, 6, "DW_OP_implicit_value(0x9E)[0x4]"},
      {"stack_value", {0x9F}, 1, "DW_OP_stack_value(0x9F)"},
      {"implicit_pointer", LocationExpr().Op(0xA0).Bytes({0, 0, 1, 0}).Sleb(-200).bytes(), 7,
       "DW_OP_implicit_pointer(0xA0)[0x100][-200]"},
      {"entry_value", LocationExpr().Op(0xA3).Uleb(2).Reg(5).Op(0x9F).bytes(), 4,
       "DW_OP_entry_value(0xA3)[0x2]"},
      {"const_type", LocationExpr().Op(0xA4).Uleb(0x2A).Bytes({4, 1, 2, 3, 4}).bytes(), 7,
       "DW_OP_const_type(0xA4)[0x2A][0x4]"},
      {"regval_type", {0xA5, 5, 0x2A}, 3, "DW_OP_regval_type(0xA5)[0x5][0x2A]"},
      {"deref_type", {0xA6, 4, 0x2A}, 3, "DW_OP_deref_type(0xA6)[0x4][0x2A]"},
      {"xderef_type", {0xA7, 4, 0x2A}, 3, "DW_OP_xderef_type(0xA7)[0x4][0x2A]"},
      {"convert", {0xA8, 0x2A}, 2, "DW_OP_convert(0xA8)[0x2A]"},
      {"reinterpret", {0xA9, 0x2A}, 2, "DW_OP_reinterpret(0xA9)[0x2A]"},
      {"GNU_push_tls_address", {0xE0}, 1, "DW_OP_GNU_push_tls_address(0xE0)"},
      {"GNU_uninit", {0xF0}, 1, "DW_OP_GNU_uninit(0xF0)"},
      {"GNU_encoded_addr udata4", {0xF1, 0x03, 1, 2, 3, 4}, 6, "DW_OP_GNU_encoded_addr(0xF1)[0x3]"},
      {"GNU_encoded_addr absptr", {0xF1, 0x00, 1, 2, 3, 4}, 6, "DW_OP_GNU_encoded_addr(0xF1)[0x0]"},
      {"GNU_encoded_addr uleb128", {0xF1, 0x01, 0x80, 0x01}, 4,
       "DW_OP_GNU_encoded_addr(0xF1)[0x1]"},
      {"GNU_implicit_pointer", {0xF2, 0, 0, 0, 8, 0x7F}, 6,
       "DW_OP_GNU_implicit_pointer(0xF2)[0x8][-1]"},
      {"GNU_entry_value", {0xF3, 1, 0x55}, 3, "DW_OP_GNU_entry_value(0xF3)[0x1]"},
      {"GNU_const_type", {0xF4, 0x2A, 2, 1, 2}, 5, "DW_OP_GNU_const_type(0xF4)[0x2A][0x2]"},
      {"GNU_regval_type", {0xF5, 5, 0x2A}, 3, "DW_OP_GNU_regval_type(0xF5)[0x5][0x2A]"},
      {"GNU_deref_type", {0xF6, 4, 0x2A}, 3, "DW_OP_GNU_deref_type(0xF6)[0x4][0x2A]"},
      {"GNU_convert", {0xF7, 0x2A}, 2, "DW_OP_GNU_convert(0xF7)[0x2A]"},
      {"GNU_reinterpret", {0xF9, 0x2A}, 2, "DW_OP_GNU_reinterpret(0xF9)[0x2A]"},
      {"GNU_parameter_ref", {0xFA, 1, 2, 3, 4}, 5, "DW_OP_GNU_parameter_ref(0xFA)[01020304]"},
      {"GNU_variable_value", {0xFD, 1, 2, 3, 4}, 5, "DW_OP_GNU_variable_value(0xFD)[01020304]"},
      {"addrx", LocationExpr().Addrx(1).bytes(), 2, "DW_OP_addrx(0xA1)[0x1]"},
      {"constx", LocationExpr().Addrx(2, 0xA2).bytes(), 2, "DW_OP_constx(0xA2)[0x2]"},
      {"GNU_addr_index", LocationExpr().Addrx(0, 0xFB).bytes(), 2,
       "DW_OP_GNU_addr_index(0xFB)[0x0]"},
      {"GNU_const_index", LocationExpr().Addrx(1, 0xFC).bytes(), 2,
       "DW_OP_GNU_const_index(0xFC)[0x1]"},
  };
}

// In a foreign unit each operation consumes exactly its operands, so the
// operation after it decodes. The same bytes in a vendor unit are unknown
// codes there and consume their code byte alone, as they always did (0xE0
// is the vendor table's DW_OP_lo_user).
TEST(ForeignLocationOp, LaterOperationsAreSteppedOverWithTheirOperands) {
  const ForeignOps foreign;
  for (const OpCase& c : LaterOperationCases()) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> bytes = c.bytes;
    bytes.push_back(0x5E);  // DW_OP_reg14 after the operation
    const ByteReader reader(bytes);
    LocationOp op;
    std::string text;
    EXPECT_EQ(DecodeLocationOp(reader, 0, foreign.ops, op, &text), c.next);
    EXPECT_EQ(text, c.text);
    LocationOp after;
    // Decoding resumes at the expected position, not the returned one, so this proves that c.next
    // is a real operation boundary: one byte off and an operand byte would be taken for the code.
    DecodeLocationOp(reader, c.next, foreign.ops, after, nullptr);
    EXPECT_EQ(after.op, 0x5Eu);

    LocationOp vendor_op;
    std::string vendor_text;
    // This overload takes a bare address size and target family instead of an OperationSet, and so
    // decodes by the vendor table. The result of 1 means that no operand byte is skipped, whatever
    // follows the code.
    EXPECT_EQ(DecodeLocationOp(reader, 0, 4, TargetFamily::kSh, vendor_op, &vendor_text), 1u);
    char unknown[32];
    // The question marks are escaped because two of them before a parenthesis form a trigraph,
    // which would turn into a bracket where trigraphs are recognised.
    std::snprintf(unknown, sizeof unknown,
                  bytes[0] == 0xE0 ? "DW_OP_lo_user(0x%X)" : "DW_OP_\?\?\?\?\?\?(0x%X)", bytes[0]);
    EXPECT_EQ(vendor_text, unknown);
    // This matters for 0xA1, 0xA2, 0xFB and 0xFC, whose indexes do exist in the foreign table:
    // without a foreign operation set they must not yield a value.
    EXPECT_FALSE(vendor_op.indexed_value_found);
    EXPECT_EQ(vendor_op.value, 0u);
  }
}

// The indexed operations take their value from the unit's .debug_addr
// table; an index outside it gives nothing.
TEST(ForeignLocationOp, IndexedOperationsReadTheAddressTable) {
  struct Case {
    std::uint8_t code;
    std::uint32_t index;
    bool found;
    std::uint32_t value;
  };
  // The table has three entries, so index 3 is the first one outside. Index 0xFFFFFFFF times 4
  // wraps in 32 bits to 0xFFFFFFFC, that is -4, which would land just before the base instead of
  // being rejected.
  const Case cases[] = {
      {0xA1, 0, true, 0x8000},  {0xA1, 2, true, 0x9010},     {0xA2, 1, true, 0x9000},
      {0xFB, 1, true, 0x9000},  {0xFC, 2, true, 0x9010},     {0xA1, 3, false, 0},
      {0xA2, 0x0FFFFFFF, false, 0}, {0xFB, 0xFFFFFFFF, false, 0},
  };
  const ForeignOps foreign;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " index " + std::to_string(c.index));
    const std::vector<std::uint8_t> bytes = LocationExpr().Addrx(c.index, c.code).bytes();
    LocationOp op;
    // A failed lookup still consumes the code and the whole index, so an index outside the table
    // does not throw off the operations after it.
    EXPECT_EQ(DecodeLocationOp(ByteReader(bytes), 0, foreign.ops, op, nullptr), bytes.size());
    EXPECT_EQ(op.indexed_value_found, c.found);
    EXPECT_EQ(op.value, c.value);
    // The code is not stored for an indexed operation, whether or not the lookup succeeds; callers
    // have to look at indexed_value_found. A register operation such as 0x5E does store its code.
    EXPECT_EQ(op.op, 0u);
  }
}

// A declared length beyond the bytes ends the operation with them: no
// position past the block, no wrap-around.
TEST(ForeignLocationOp, DeclaredLengthsStopAtTheEndOfTheBytes) {
  const ForeignOps foreign;
  // In the first block the data starts at position 6, after the code and a five-byte length.
  // Adding 0xFFFFFFFF in 32 bits would wrap to 5 and move the walk backwards. The others declare
  // more than the one byte left, three bytes where none follow, a constant of 0xFF bytes with one
  // present, and an encoding byte without its value.
  const std::vector<std::vector<std::uint8_t>> blocks = {
      LocationExpr().Op(0x9E).Uleb(0xFFFFFFFF).Bytes({1, 2}).bytes(),
      LocationExpr().Op(0xA3).Uleb(0x7FFFFFFF).Reg(5).bytes(),
      LocationExpr().Op(0xF3).Uleb(3).bytes(),
      LocationExpr().Op(0xA4).Uleb(1).Bytes({0xFF, 1}).bytes(),
      LocationExpr().Op(0xF1).Bytes({0x0C}).bytes(),
  };
  for (const auto& block : blocks) {
    SCOPED_TRACE(std::to_string(block[0]));
    LocationOp op;
    // Stopping exactly at the end matters: a smaller position would decode leftover operand bytes
    // as operations.
    EXPECT_EQ(DecodeLocationOp(ByteReader(block), 0, foreign.ops, op, nullptr), block.size());
  }
}

// Read finds an entry at base + index * address_size and succeeds if the size is 2 or 4 and the
// whole entry lies inside the section. On failure it returns false and leaves the output as it
// was.
TEST(AddressTable, ReadsWholeEntriesInsideTheSectionOnly) {
  for (bool big_endian : {true, false}) {
    const std::vector<std::uint8_t> addr4 =
        DebugAddrBuilder(big_endian).Address(0x11223344).Address(0x55667788).bytes();
    const std::vector<std::uint8_t> addr2 =
        DebugAddrBuilder(big_endian, 2).Address(0x1234).Address(0xFFFE).bytes();
    // The reader's flag has to follow the builder's byte order, or the found addresses would come
    // back with their bytes swapped.
    const std::uint32_t flag = big_endian ? kBigEndianFlag : kLittleEndianFlag;
    struct Case {
      const std::vector<std::uint8_t>* section;
      std::uint32_t base, address_size, index;
      bool found;
      std::uint32_t address;
    };
    // With base 8, the four-byte table ends at offset 16, so index 2 starts right at the end. Base
    // 14 leaves two of four bytes inside, which is not enough. Two rows guard against 32-bit wrap:
    // 0xFFFFFFFF + 4 would become 3, and 0x40000000 * 4 would become 0, both of them offsets
    // inside the section. Sizes 0 and 3 are refused even though the base itself is valid.
    const Case cases[] = {
        {&addr4, 8, 4, 0, true, 0x11223344},  {&addr4, 8, 4, 1, true, 0x55667788},
        {&addr4, 8, 4, 2, false, 0xAAAA},     {&addr4, 12, 4, 0, true, 0x55667788},
        {&addr4, 14, 4, 0, false, 0xAAAA},    {&addr4, 0xFFFFFFFF, 4, 1, false, 0xAAAA},
        {&addr4, 8, 4, 0x40000000, false, 0xAAAA}, {&addr2, 8, 2, 1, true, 0xFFFE},
        {&addr2, 8, 2, 2, false, 0xAAAA},     {&addr4, 8, 0, 0, false, 0xAAAA},
        {&addr4, 8, 3, 0, false, 0xAAAA},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("base " + std::to_string(c.base) + " size " + std::to_string(c.address_size) +
                   " index " + std::to_string(c.index));
      const AddressTable table{ByteReader(*c.section, flag), c.base, c.address_size};
      // The start value differs from every address in the tables, so a write on a failed read
      // would show.
      std::uint32_t address = 0xAAAA;
      EXPECT_EQ(table.Read(c.index, address), c.found);
      EXPECT_EQ(address, c.address);
    }
  }
}

}  // namespace
}  // namespace quenmar::dwarf
