// Type resolution seen through whole symbol files: pointers, arrays,
// structures with members and bit fields, and the bounded cases (a node that
// reaches itself, more than six array levels, a bit field of void, a typedef
// naming itself). Expected texts written by hand from the record rules.
#include <gtest/gtest.h>

#include <string>

#include "support/convert_in_memory.h"
#include "support/ieee695_builder.h"
#include "support/temp_dir.h"

namespace quenmar::ieee695 {
namespace {

using quenmar::testing::Crlf;
using quenmar::testing::Ieee695Builder;
using quenmar::testing::ConvertIeee695InMemory;
using quenmar::testing::Traced;
using quenmar::testing::kTitleLines;

// Shared by three tests. Arguments begin with the type index and the name index; the type index is
// what other records refer to. A change of size, offset or order here alters the expected records
// of the globals and the local structure.
void AddTypes(Ieee695Builder& b) {
  b.BeginTypes("types.c");
  b.Pointer(0x100, 0x20, 16);
  // The last argument is the highest index, not the count: 9 means 10 elements, so two-byte Uint
  // elements give total_byte[20].
  b.Array(0x104, 0x24, 18, 9);
  // An array of arrays is flattened into one record with the outer dimension first: ele[2 3 10],
  // and 3 * 10 * 2 = 60 bytes.
  b.Array(0x105, 0x25, 0x104, 2);
  b.BitField(0x102, 0x22, 3, 18);
  // Plain members have byte offsets, but a bit field's offset is in bits and is split by the width
  // of its base type. For flags, 21 over a 16-bit Uint is one whole unit and 5 bits, hence
  // location 0x2 and bit_off 0x5.
  b.Struct(0x103, 0x23, "point", 6, {{"x", 16, 0}, {"y", 16, 2}, {"flags", 0x102, 21}});
  // The trailing true makes this a four-byte pointer, which shows as one_byte[4] in ptarr; the
  // pointers without it come out with 2.
  b.Pointer(0x108, 0x28, 0x103, true);
  b.Array(0x107, 0x27, 0x108, 3);
  // The typedef is looked through: ptarr resolves to four pointers to point, 4 * 4 = 16 bytes, and
  // the name PTARR does not appear in its record.
  b.Typedef(0x106, 0x26, "PTARR", 0x107);
  // Member next refers to 0x10A before that index is defined, and 0x10A leads back to node. The
  // expected record for next keeps struct_len[4] but lists no members below it, so the expansion
  // ends.
  b.Struct(0x109, 0x29, "node", 4, {{"next", 0x10A, 0}, {"value", 16, 2}});
  b.Pointer(0x10A, 0x2A, 0x109);
  for (std::uint32_t level = 0; level < 7; ++level) {  // char deep[2][2][2][2][2][2][2]
    // Levels 0 to 5 refer forward to the following index and level 6 to the character type 3. Only
    // six dimensions fit in a record, so the last slot takes the product of the two innermost
    // levels, 2 * 2 = 4, and total_byte stays at 128.
    b.Array(0x110 + level, 0x30 + level, level == 6 ? 3 : 0x111 + level, 1);
  }
  // Type 15 resolves to void and offers no width, so the offset is split by 8 bits: 13 gives
  // location 0x1 and bit_off 0x5.
  b.BitField(0x117, 0x37, 4, 15);
  b.Struct(0x118, 0x38, "odd", 2, {{"bits", 0x117, 13}});
  // Refers to its own index. Resolution must stop and leave void with sizes of 0, as the global
  // looped shows.
  b.Typedef(0x119, 0x39, "loop_t", 0x119);
  // Both members lie at offset 0, and the record is still written with kind[STRUCT ] and
  // struct_len[4].
  b.Struct(0x11A, 0x3A, "either", 4, {{"w", 20, 0}, {"b", 3, 0}}, true);
  // The global hue gets void and size 0; neither the enum's name nor its constants reach the
  // symbol file.
  b.Enum(0x11B, 0x3B, "color", {{"red", 0, 0}, {"green", 0, 1}});
  // A global of function type is described by its return type: fp comes out as a pointer to int,
  // and the two arguments leave no mark.
  b.Function(0x11C, 0x3C, 0x100, {16, 18});
  // Places a structure between two plain members so that a test can see what the nested one does
  // to those after it; z follows at 2 + 6 = 8.
  b.Struct(0x11D, 0x3D, "outer", 10, {{"a", 16, 0}, {"in", 0x103, 2}, {"z", 16, 8}});
  b.End();
}

TEST(IeeeTypesGolden, GlobalsOfEveryTypeForm) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  AddTypes(b);
  b.BeginModule("types");
  // The addresses are laid out like real storage, for instance arr at 0x402 plus 20 bytes puts
  // grid at 0x416. The converter copies them into location, so they need changing only together
  // with the expected text.
  b.Global(1, "p_int", 0x100, 0x400);
  b.Global(2, "arr", 0x104, 0x402);
  b.Global(3, "grid", 0x105, 0x416);
  b.Global(4, "pt", 0x103, 0x452);
  b.Global(5, "ptarr", 0x106, 0x458);
  b.Global(6, "head", 0x109, 0x468);
  b.Global(7, "deep", 0x110, 0x46C);
  b.Global(8, "odd", 0x118, 0x4EC);
  b.Global(9, "looped", 0x119, 0x4EE);
  b.Global(10, "either", 0x11A, 0x4F0);
  b.Global(11, "hue", 0x11B, 0x4F4);
  b.Global(12, "fp", 0x11C, 0x4F6);
  b.End();
  const auto out = ConvertIeee695InMemory(b.str());
  // The text starts right behind the opening parenthesis, as a line break there would become part
  // of the comparison. Variables have index and nest 0; members count from 1 again under each
  // variable, and their location is the offset within the structure. Bit fields carry bit_off and
  // bit_size in place of the two byte sizes.
  const std::string expected = R"(: index[0]
+ nest[0]
+ name[p_int]
+ location[0x400]
+ typen[int]
+ ident[VARIABLE]
+ kind[POINTER ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[0]
+ nest[0]
+ name[arr]
+ location[0x402]
+ typen[Uint]
+ ident[VARIABLE]
+ kind[ARRAY ]
+ ele[1 10 0 0 0 0 0]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[20]
=
: index[0]
+ nest[0]
+ name[grid]
+ location[0x416]
+ typen[Uint]
+ ident[VARIABLE]
+ kind[ARRAY ]
+ ele[2 3 10 0 0 0 0]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[60]
=
: index[0]
+ nest[0]
+ name[pt]
+ location[0x452]
+ typen[void]
+ ident[VARIABLE]
+ kind[STRUCT ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
+ struct_len[6]
=
: index[1]
+ nest[1]
+ name[x]
+ location[0x0]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[2]
+ nest[1]
+ name[y]
+ location[0x2]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[3]
+ nest[1]
+ name[flags]
+ location[0x2]
+ typen[Uint]
+ ident[MEMBER]
+ kind[BIT ]
+ fstart[0x0]
+ fend[0x0]
+ bit_off[0x5]
+ bit_size[0x3]
=
: index[0]
+ nest[0]
+ name[ptarr]
+ location[0x458]
+ typen[void]
+ ident[VARIABLE]
+ kind[ARRAY POINTER STRUCT ]
+ ele[1 4 0 0 0 0 0]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[4]
+ total_byte[16]
+ struct_len[6]
=
: index[1]
+ nest[1]
+ name[x]
+ location[0x0]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[2]
+ nest[1]
+ name[y]
+ location[0x2]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[3]
+ nest[1]
+ name[flags]
+ location[0x2]
+ typen[Uint]
+ ident[MEMBER]
+ kind[BIT ]
+ fstart[0x0]
+ fend[0x0]
+ bit_off[0x5]
+ bit_size[0x3]
=
: index[0]
+ nest[0]
+ name[head]
+ location[0x468]
+ typen[void]
+ ident[VARIABLE]
+ kind[STRUCT ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
+ struct_len[4]
=
: index[1]
+ nest[1]
+ name[next]
+ location[0x0]
+ typen[void]
+ ident[MEMBER]
+ kind[POINTER STRUCT ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
+ struct_len[4]
=
: index[2]
+ nest[1]
+ name[value]
+ location[0x2]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[0]
+ nest[0]
+ name[deep]
+ location[0x46C]
+ typen[Uchar]
+ ident[VARIABLE]
+ kind[ARRAY ]
+ ele[6 2 2 2 2 2 4]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[1]
+ total_byte[128]
=
: index[0]
+ nest[0]
+ name[odd]
+ location[0x4EC]
+ typen[void]
+ ident[VARIABLE]
+ kind[STRUCT ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
+ struct_len[2]
=
: index[1]
+ nest[1]
+ name[bits]
+ location[0x1]
+ typen[void]
+ ident[MEMBER]
+ kind[BIT ]
+ fstart[0x0]
+ fend[0x0]
+ bit_off[0x5]
+ bit_size[0x4]
=
: index[0]
+ nest[0]
+ name[looped]
+ location[0x4EE]
+ typen[void]
+ ident[VARIABLE]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
=
: index[0]
+ nest[0]
+ name[either]
+ location[0x4F0]
+ typen[void]
+ ident[VARIABLE]
+ kind[STRUCT ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
+ struct_len[4]
=
: index[1]
+ nest[1]
+ name[w]
+ location[0x0]
+ typen[long]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[4]
+ total_byte[4]
=
: index[2]
+ nest[1]
+ name[b]
+ location[0x0]
+ typen[Uchar]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[1]
+ total_byte[1]
=
: index[0]
+ nest[0]
+ name[hue]
+ location[0x4F4]
+ typen[void]
+ ident[VARIABLE]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
=
: index[0]
+ nest[0]
+ name[fp]
+ location[0x4F6]
+ typen[int]
+ ident[VARIABLE]
+ kind[POINTER ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
)";
  // The twelve globals give 12 records, and the members add 3 for pt, 3 for ptarr, 2 for head, 1
  // for odd and 2 for either, 23 together.
  EXPECT_EQ(out.symbols, Crlf(kTitleLines + expected));
  // Every record is counted, members included.
  EXPECT_EQ(out.counters.symbols, 23u);
}

// Members take the range of the structure record above them, as that record
// stands when it is finished; a nested structure member sets the range to its
// own (empty) one for the members after it.
TEST(IeeeTypesGolden, LocalStructureMembersTakeTheRange) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  AddTypes(b);
  // Type 16 is given directly as the function's type, so f is written as int without a function
  // type record. The stack offset 6 comes back as @(.6+FB).
  b.BeginModule("m").BeginFunction("f", 16, 0x2000).Auto(1, "o", 0x11D, 6).EndFunction(0x2100);
  b.End();
  const auto out = ConvertIeee695InMemory(b.str());
  // The index runs on through the nested structure, from 1 to 6, while nest rises to 2 for the
  // members of in and falls back to 1 for z. Offsets restart at 0 inside in: x has location 0x0,
  // not 0x2.
  const std::string expected = R"(: index[0]
+ nest[0]
+ name[f]
+ location[0x2000]
+ typen[int]
+ ident[PROGRAM]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[0]
+ nest[0]
+ name[o]
+ location[0x0]
+ typen[void]
+ ident[LOCAL_F]
+ kind[STRUCT ]
+ fstart[0x2000]
+ fend[0x2100]
+ one_byte[0]
+ total_byte[0]
+ struct_len[10]
+ regn[@(.6+FB)]
+ regcode[0x100B]
+ regop1[6]
+ regop2[0]
+ floc[0 0x2000 0x2100 0x100B 0 ]
=
: index[1]
+ nest[1]
+ name[a]
+ location[0x0]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x2000]
+ fend[0x2100]
+ one_byte[2]
+ total_byte[2]
=
: index[2]
+ nest[1]
+ name[in]
+ location[0x2]
+ typen[void]
+ ident[MEMBER]
+ kind[STRUCT ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[0]
+ total_byte[0]
+ struct_len[6]
=
: index[3]
+ nest[2]
+ name[x]
+ location[0x0]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[4]
+ nest[2]
+ name[y]
+ location[0x2]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
: index[5]
+ nest[2]
+ name[flags]
+ location[0x2]
+ typen[Uint]
+ ident[MEMBER]
+ kind[BIT ]
+ fstart[0x0]
+ fend[0x0]
+ bit_off[0x5]
+ bit_size[0x3]
=
: index[6]
+ nest[1]
+ name[z]
+ location[0x8]
+ typen[int]
+ ident[MEMBER]
+ kind[SIMPLE ]
+ fstart[0x0]
+ fend[0x0]
+ one_byte[2]
+ total_byte[2]
=
)";
  EXPECT_EQ(out.symbols, Crlf(kTitleLines + expected));
}

// With -d every TY record is traced, and the types that are dumped write the
// records of the structure they lead to, echoed with "/"; every dumped
// record counts as a symbol, written or not.
TEST(IeeeTypesGolden, TypeDumpsAreTracedAndCounted) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginTypes("t.c");
  b.BitField(0x102, 0x22, 3, 18);
  // Bit 9 still lies within the first 16-bit unit of hi's base type, so its record shows location
  // 0x0 and bit_off 0x9, not byte 1 and bit 1.
  b.Struct(0x103, 0x23, "pair", 4, {{"lo", 3, 0}, {"hi", 0x102, 9}});
  b.Pointer(0x104, 0x24, 0x103);                    // leads to a structure, but 0x103 >= 256:
                                                    // not dumped
  b.Typedef(0x105, 0x25, "byte", 3);
  b.Enum(0x106, 0x26, "e", {{"one", 0, 1}});       // traced, never dumped
  b.Array(0x107, 0x27, 0x103, 1);                   // 'Z' is dumped whatever it refers to
  b.Function(0x108, 0x28, 16, {16, 0x105});
  b.Void(0x109, 0x29);
  b.End();
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  const std::string header_end = "/ModOff             0x00000000 \n";
  // The output has CR LF line ends, so the search text must go through Crlf to match, and the
  // later substr has to add the converted length, which includes the CR.
  const std::size_t after_header = out.symbols.find(Crlf(header_end));
  ASSERT_NE(after_header, std::string::npos);
  // Shared by two dumps: the structure itself and the array of it lead to the same two member
  // records.
  const std::string pair_records = R"(/: index[1]
/+ nest[1]
/+ name[lo]
/+ location[0x0]
/+ typen[Uchar]
/+ ident[MEMBER]
/+ kind[SIMPLE ]
/+ fstart[0x0]
/+ fend[0x0]
/+ one_byte[1]
/+ total_byte[1]
/=
/: index[2]
/+ nest[1]
/+ name[hi]
/+ location[0x0]
/+ typen[Uint]
/+ ident[MEMBER]
/+ kind[BIT ]
/+ fstart[0x0]
/+ fend[0x0]
/+ bit_off[0x9]
/+ bit_size[0x3]
/=
)";
  // A dumped type belongs to no variable, so ident is empty and location is 0. The array's dump
  // still has the name pair but adds ARRAY and ele[1 2 0 0 0 0 0]. The dumps of the bit field, the
  // typedef and the function leave no text after their trace lines, though they are counted.
  const std::string expected = std::string(R"(/<<<<<<<<<< IEEE-695 BB1 Information >>>>>>>>>>
/BlockSize[0] Unit[t.c]
/TY[0x102] bit[3] NN[0x22] Type[0x12]
/TY[0x103] struct[pair] NN[0x23] Size[4]
/----------ele[lo] off[0x0] TY[0x3]
/----------ele[hi] off[0x9] TY[0x102]
/: index[0]
/+ nest[0]
/+ name[pair]
/+ location[0x0]
/+ typen[void]
/+ ident[]
/+ kind[STRUCT ]
/+ fstart[0x0]
/+ fend[0x0]
/+ one_byte[0]
/+ total_byte[0]
/+ struct_len[4]
/=
)") + pair_records + R"(/TY[0x104] pointer(16) NN[0x24] Type[0x103]
/TY[0x105] typedef[byte] NN[0x25] Type[0x3]
/TY[0x106] enum[e] NN[0x26]
/----------ele[one] val[0x1]
/TY[0x107] array[2] NN[0x27] Type[0x103]
/: index[0]
/+ nest[0]
/+ name[pair]
/+ location[0x0]
/+ typen[void]
/+ ident[]
/+ kind[ARRAY STRUCT ]
/+ ele[1 2 0 0 0 0 0]
/+ fstart[0x0]
/+ fend[0x0]
/+ one_byte[0]
/+ total_byte[0]
/+ struct_len[4]
/=
)" + pair_records + R"(/TY[0x108] function NN[0x28] argc[2],Type[0x10]
/----------ele[1] TY[0x10]
/----------ele[2] TY[0x105]
/TY[0x109] void NN[0x29]
)";
  EXPECT_EQ(out.symbols.substr(after_header + Crlf(header_end).size()), Crlf(expected));
  // Dumps: bit 1, pair 3, typedef 1, array 3, function 1.
  EXPECT_EQ(out.counters.symbols, 9u);
  // The echoed records are posted as well.
  EXPECT_NE(out.console.find("/+ name[pair]\n"), std::string::npos);
}

TEST(IeeeTypesGolden, TypesWriteNothingWithoutTrace) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  // No module follows, so no variable can lead to these types. That the counter also stays at 0
  // shows that without tracing the dumps are not made, rather than made and left unwritten.
  AddTypes(b);
  const auto out = ConvertIeee695InMemory(b.str());
  EXPECT_EQ(out.symbols, Crlf(kTitleLines));
  EXPECT_EQ(out.counters.symbols, 0u);
}

}  // namespace
}  // namespace quenmar::ieee695
