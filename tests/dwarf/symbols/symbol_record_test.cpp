// Record blocks of the symbol and member files, whole and byte for byte
// (CR LF line ends). Expected blocks are written out by hand from the record
// layout of the viewer's files.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dwarf/location/location.h"
#include "dwarf/symbols/symbol_writer.h"
#include "support/temp_dir.h"
#include "dwarf/symbols/symbol_writer_fixture.h"

namespace quenmar::dwarf {
namespace {

using quenmar::testing::Crlf;
using testing::Variable;
using testing::WriterRun;

// Runs the record writer for one record and returns the text of that block. The record is taken by
// non-const reference because the writer changes it, for example by mapping typen in place, so a
// test that compares two outputs builds its expected record afresh. Without next, the record
// counts as the last of its table.
std::string Written(WriterRun& w, SymbolRecord& r, const SymbolRecord* next = nullptr,
                    int index = 0) {
  // Starting the file anew drops the block of an earlier call, so one WriterRun can serve several
  // calls and the returned text belongs to this record alone.
  w.symbol_file.CreateInMemory();
  const int result = WriteSymbolRecord(w.dwarf, w.symbol_file, r, next, index);
  // Ties the return value to the text on each call: 1 when a block was written, 0 when the record
  // was passed over. The callers can then look at the text alone.
  EXPECT_EQ(result, w.symbol_file.contents().empty() ? 0 : 1);
  return w.symbol_file.contents();
}

// Fills the fields outside the floc rows with non-zero values. From total_byte to regop2 the
// numbers run from 9 to 21 without a repeat, so a value lost or put into the wrong field can be
// told from its neighbours.
SymbolRecord FullMember() {
  SymbolRecord r = Variable(std::string(256, 'n'), 0x1234, std::string(32, 't'), 4);
  r.entry = 1;
  r.entry2 = 2;
  r.nest = 3;
  r.struct_name = std::string(33, 's');
  r.ident = kIdentMember;
  // ARRAY and STRUCT together bring the ele, mebtop, mebend and struct_len lines into the block,
  // so those fields take part in the comparison.
  r.kind = kKindArray | kKindStruct;
  r.ele = {2, 3, 4, 5, 6, 7, 8};
  r.total_byte = 9;
  r.struct_len = 10;
  r.bit_off = 11;
  r.bit_size = 12;
  r.external = 13;
  r.located = 14;
  r.fstart = 15;
  r.fend = 16;
  r.mebtop = 17;
  r.mebend = 18;
  r.regn = std::string(31, 'r');
  r.regcode = 19;
  r.regop1 = 20;
  r.regop2 = 21;
  return r;
}

// Member records are emptied and copied field by field: they must write what
// an emptied record and the copied record write, with every text cut short.
TEST(MemberRecordHelpers, EmptyAndCopyKeepEveryField) {
  WriterRun w;
  SymbolRecord filled = FullMember();
  SymbolRecord emptied = FullMember();
  ClearRecordWithoutRows(emptied);
  EXPECT_TRUE(emptied.name.empty());
  emptied.name = "e";  // a record without a name is passed over
  SymbolRecord empty{};
  empty.name = "e";
  EXPECT_EQ(Written(w, emptied), Written(w, empty));
  SymbolRecord copy{};
  copy.name = "an earlier and longer name than the copied one";
  CopyRecordWithoutRows(copy, filled);
  // Built again rather than reusing filled, so that nothing done to filled or copy can reach the
  // expected side.
  SymbolRecord expected = FullMember();
  EXPECT_EQ(Written(w, copy), Written(w, expected));
  // The second copy goes from a full record to a sparse one. Anything left in copy from the first
  // round, such as the tail of the long name, struct_name or the ARRAY and STRUCT bits, would make
  // its block differ from that of a fresh variable.
  SymbolRecord shorter = Variable("m", 4, "char", 1);
  CopyRecordWithoutRows(copy, shorter);
  SymbolRecord expected_shorter = Variable("m", 4, "char", 1);
  EXPECT_EQ(Written(w, copy), Written(w, expected_shorter));
}

// The shortest usual block. Zero values of nest, fstart and fend are still written, while the
// entry, struct, member list, dimension and register lines stay away. Each word in kind is
// followed by a space, hence "SIMPLE " with a blank before the bracket.
TEST(WriteSymbolRecord, GlobalIntegerVariable) {
  WriterRun w;
  SymbolRecord r = Variable("counter", 0x1000, "int", 4);
  EXPECT_EQ(Written(w, r), Crlf(": index[0]\n"
                                "+ nest[0]\n"
                                "+ name[counter]\n"
                                "+ location[0x1000]\n"
                                "+ typen[int]\n"
                                "+ ident[VARIABLE]\n"
                                "+ kind[SIMPLE ]\n"
                                "+ fstart[0x0]\n"
                                "+ fend[0x0]\n"
                                "+ one_byte[4]\n"
                                "+ total_byte[4]\n"
                                "=\n"));
}

// One change to a standard variable and the whole block it must give. The setup also receives the
// run, so a case can switch on an option; expected uses plain LF ends, which CheckBlocks turns
// into CR LF.
struct BlockCase {
  const char* what;
  std::function<void(WriterRun&, SymbolRecord&)> setup;
  const char* expected;
};

// Gives each case its own run and its own variable v, so an option set by one case cannot reach
// the next. The index 7 shows that the number in the first line comes from the caller. The
// starting type "unsigned long" appears as Ulong wherever a case leaves typen alone.
void CheckBlocks(const BlockCase* begin, const BlockCase* end) {
  for (const BlockCase* c = begin; c != end; ++c) {
    WriterRun w;
    SymbolRecord r = Variable("v", 0x2000, "unsigned long", 4);
    c->setup(w, r);
    EXPECT_EQ(Written(w, r, nullptr, 7), Crlf(c->expected)) << c->what;
  }
}

// Each case switches on the lines of one condition.
TEST(WriteSymbolRecord, OptionalLines) {
  const BlockCase cases[] = {
      {"-e adds entry and entry2",
       [](WriterRun& w, SymbolRecord& r) {
         w.options.entry_lines = kOn;
         r.entry = 0x1A;
         r.entry2 = 0x2B;
       },
       ": index[7]\n+ entry[0x1A]\n+ entry2[0x2B]\n+ nest[0]\n+ name[v]\n+ location[0x2000]\n"
       "+ typen[Ulong]\n+ ident[VARIABLE]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n"
       "+ one_byte[4]\n+ total_byte[4]\n=\n"},
      {"an enumeration shows its struct text and its size name",
       [](WriterRun&, SymbolRecord& r) {
         // The word enum is not written itself: the size of 2 bytes turns it into short. The
         // struct line appears because struct_name is not empty, and it stands between nest and
         // name.
         r.typen = "enum";
         r.struct_name = "Color(enum)";
         r.one_byte = 2;
         r.total_byte = 2;
       },
       ": index[7]\n+ nest[0]\n+ struct[Color(enum)]\n+ name[v]\n+ location[0x2000]\n"
       "+ typen[short]\n+ ident[VARIABLE]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n"
       "+ one_byte[2]\n+ total_byte[2]\n=\n"},
      {"an array of structures: list indices, dimensions and structure size",
       [](WriterRun&, SymbolRecord& r) {
         // An empty type name is written as void. The first value of ele counts the dimensions
         // that follow: 2 dimensions of 3 and 4 make 12 elements, and 12 times the 8 bytes of
         // one_byte gives the total_byte of 96.
         r.typen.clear();
         r.kind = kKindArray | kKindStruct;
         r.ele = {2, 3, 4, 0, 0, 0, 0};
         r.mebtop = 12;
         r.mebend = 15;
         r.one_byte = 8;
         r.total_byte = 96;
         r.struct_len = 8;
         r.fstart = 0x100;
         r.fend = 0x180;
       },
       ": index[7]\n+ nest[0]\n+ name[v]\n+ location[0x2000]\n+ typen[void]\n"
       "+ ident[VARIABLE]\n+ kind[ARRAY STRUCT ]\n+ mebtop[12]\n+ mebend[15]\n"
       "+ ele[2 3 4 0 0 0 0]\n+ fstart[0x100]\n+ fend[0x180]\n+ one_byte[8]\n"
       "+ total_byte[96]\n+ struct_len[8]\n=\n"},
      {"a bit-field shows its bits instead of its sizes",
       [](WriterRun&, SymbolRecord& r) {
         // BIT replaces the one_byte and total_byte lines by bit_off and bit_size. Both are
         // written in hexadecimal, so the offset 28 appears as 0x1C.
         r.kind = kKindBit;
         r.bit_off = 0x1C;
         r.bit_size = 3;
       },
       ": index[7]\n+ nest[0]\n+ name[v]\n+ location[0x2000]\n+ typen[Ulong]\n"
       "+ ident[VARIABLE]\n+ kind[BIT ]\n+ fstart[0x0]\n+ fend[0x0]\n+ bit_off[0x1C]\n"
       "+ bit_size[0x3]\n=\n"},
      {"a pointer to a structure",
       [](WriterRun&, SymbolRecord& r) {
         // STRUCT alone is enough for the mebtop, mebend and struct_len lines; ele needs ARRAY and
         // stays away. The sizes remain those of the pointer, 4 bytes, beside a structure of 20.
         r.kind = kKindPointer | kKindStruct;
         r.mebtop = 0;
         r.mebend = -1;
         r.struct_len = 20;
       },
       ": index[7]\n+ nest[0]\n+ name[v]\n+ location[0x2000]\n+ typen[Ulong]\n"
       "+ ident[VARIABLE]\n+ kind[POINTER STRUCT ]\n+ mebtop[0]\n+ mebend[-1]\n"
       "+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[4]\n+ total_byte[4]\n+ struct_len[20]\n=\n"},
      {"a register local: register lines and rows up to the first empty row",
       [](WriterRun&, SymbolRecord& r) {
         // The record has no range of its own, so fstart and fend come from the rows: 0x400 from
         // row 0 and 0x520 from row 3. The search for the range therefore goes past the empty row
         // 2, although the writing of rows stops there.
         r.ident = kIdentLocalRegister;
         r.location = 0;
         r.regn = "R4";
         r.regcode = 0x54;
         r.floc[0] = {0, 0x400, 0x410, 0x54, 0, 0};
         // The first value of this row is 0, yet it is written as floc[1 ...]: the leading number
         // in the text is the position of the row in the table. The operand is signed and decimal,
         // the code hexadecimal.
         r.floc[1] = {0, 0x410, 0x430, 0x7E, -8, 0};
         r.floc[3] = {0, 0x500, 0x520, 0x55, 0, 0};  // after the empty row 2: not written
       },
       ": index[7]\n+ nest[0]\n+ name[v]\n+ location[0x0]\n+ typen[Ulong]\n"
       "+ ident[LOCAL_R]\n+ kind[SIMPLE ]\n+ fstart[0x400]\n+ fend[0x520]\n+ one_byte[4]\n"
       "+ total_byte[4]\n+ regn[R4]\n+ regcode[0x54]\n+ regop1[0]\n+ regop2[0]\n"
       "+ floc[0 0x400 0x410 0x54 0 0]\n+ floc[1 0x410 0x430 0x7E -8 0]\n=\n"},
      {"fstart and fend of the record win over the rows; a row with only an end is written",
       [](WriterRun&, SymbolRecord& r) {
         // The range 0x10 to 0x20 stays although the row ends at 0x30. A row counts as empty by
         // more than its start: this one starts at 0 and is still written because its end is set.
         r.ident = kIdentLocalFrame;
         r.fstart = 0x10;
         r.fend = 0x20;
         r.regn = "@(.-4+FB)";
         r.regcode = 0x91;
         r.regop1 = -4;
         r.floc[0] = {0, 0, 0x30, 0x91, -4, 0};
       },
       ": index[7]\n+ nest[0]\n+ name[v]\n+ location[0x2000]\n+ typen[Ulong]\n"
       "+ ident[LOCAL_F]\n+ kind[SIMPLE ]\n+ fstart[0x10]\n+ fend[0x20]\n+ one_byte[4]\n"
       "+ total_byte[4]\n+ regn[@(.-4+FB)]\n+ regcode[0x91]\n+ regop1[-4]\n+ regop2[0]\n"
       "+ floc[0 0x0 0x30 0x91 -4 0]\n=\n"},
      {"rows without regn are not written; their ends still give fend",
       [](WriterRun&, SymbolRecord& r) {
         // With regn empty, neither the register lines nor the rows are written. Row 47, behind 46
         // empty rows, still supplies the end 0x610, while row 0 supplies the start 0x400.
         r.ident = kIdentLocalRegister;
         r.floc[0] = {0, 0x400, 0x410, 0x40, 0, 0};
         r.floc[47] = {0, 0x600, 0x610, 0x40, 0, 0};
       },
       ": index[7]\n+ nest[0]\n+ name[v]\n+ location[0x2000]\n+ typen[Ulong]\n"
       "+ ident[LOCAL_R]\n+ kind[SIMPLE ]\n+ fstart[0x400]\n+ fend[0x610]\n+ one_byte[4]\n"
       "+ total_byte[4]\n=\n"},
      {"an unknown ident code is written as an empty word; texts stay as stored",
       [](WriterRun&, SymbolRecord& r) {
         // The code 3 has no word, so the brackets stay empty but the line remains. The percent
         // sign in the name checks that stored text is written as data and not used as a format.
         r.ident = 3;
         r.name = "100%s";
       },
       ": index[7]\n+ nest[0]\n+ name[100%s]\n+ location[0x2000]\n+ typen[Ulong]\n"
       "+ ident[]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[4]\n"
       "+ total_byte[4]\n=\n"},
      {"numbers at the ends of their ranges: %d signed, %X unsigned",
       [](WriterRun&, SymbolRecord& r) {
         // The same bits read differently by format: 0xFFFFFFFF appears as 0xFFFFFFFF in location
         // and as -1 in struct_len. A change of a field's type or format would show here first.
         r.nest = INT32_MIN;
         r.location = 0xFFFFFFFF;
         r.kind = kKindArray | kKindStruct;
         r.mebtop = -1;
         r.mebend = INT32_MAX;
         r.ele = {INT32_MIN, -1, 0, 1, INT32_MAX, 10, 5};
         r.one_byte = -1;
         r.total_byte = INT32_MAX;
         r.struct_len = 0xFFFFFFFF;  // written as %d
       },
       ": index[7]\n+ nest[-2147483648]\n+ name[v]\n+ location[0xFFFFFFFF]\n+ typen[Ulong]\n"
       "+ ident[VARIABLE]\n+ kind[ARRAY STRUCT ]\n+ mebtop[-1]\n+ mebend[2147483647]\n"
       "+ ele[-2147483648 -1 0 1 2147483647 10 5]\n+ fstart[0x0]\n+ fend[0x0]\n"
       "+ one_byte[-1]\n+ total_byte[2147483647]\n+ struct_len[-1]\n=\n"},
      {"text fields are C text: they end at their first zero byte",
       [](WriterRun&, SymbolRecord& r) {
         // The explicit length is needed to get the zero byte into the field at all; a plain
         // literal would end at it. The five bytes are a, b, zero, c and d, of which the block
         // shows ab.
         r.name = std::string_view("ab\0cd", 5);
         r.struct_name = std::string_view("st\0x", 4);
       },
       ": index[7]\n+ nest[0]\n+ struct[st]\n+ name[ab]\n+ location[0x2000]\n+ typen[Ulong]\n"
       "+ ident[VARIABLE]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[4]\n"
       "+ total_byte[4]\n=\n"},
  };
  CheckBlocks(std::begin(cases), std::end(cases));
}

// Writing a record changes it: "unsigned long long" becomes int64 in typen itself, not just in the
// text. Code that needs the source type name afterwards has to keep it before the call.
TEST(WriteSymbolRecord, MapsTypeNameInPlace) {
  WriterRun w;
  SymbolRecord r = Variable("big", 0x10, "unsigned long long", 8);
  Written(w, r);
  EXPECT_EQ(r.typen.view(), "int64");
  // The size is 8 as above, but this name is not one the mapping knows, so it stays as it was.
  SymbolRecord same = Variable("same", 0x10, "struct_tag_name_that_is_31_chars", 8);
  Written(w, same);
  EXPECT_EQ(same.typen.view(), "struct_tag_name_that_is_31_chars");
}

// A record, the record behind it, and whether a block must come out. The setup can fill next in
// every case, but the writer sees it just when has_next is set; otherwise it gets a null pointer.
struct PassCase {
  const char* what;
  std::function<void(SymbolRecord&, SymbolRecord&)> setup;  // (record, next)
  bool has_next;
  bool written;
};

// Three things make the writer pass a record over: an empty name, a missing address in front of a
// member record, and an array of one dimension of size 0. The cases around each of them change one
// condition and must be written again.
TEST(WriteSymbolRecord, PassedOverRecords) {
  const PassCase cases[] = {
      {"empty name", [](SymbolRecord& r, SymbolRecord&) { r.name.clear(); }, false, false},
      {"no address before a member list",
       [](SymbolRecord& r, SymbolRecord& next) {
         r.location = 0;
         r.located = 0;
         next.ident = kIdentMember;
       },
       true, false},
      {"located at 0 before a member list",
       [](SymbolRecord& r, SymbolRecord& next) {
         r.location = 0;
         // located tells a real address 0 from no address at all. With 255 the record is written
         // even though location is 0 and a member follows.
         r.located = 255;
         next.ident = kIdentMember;
       },
       true, true},
      {"no address, next is no member",
       [](SymbolRecord& r, SymbolRecord& next) {
         r.location = 0;
         r.located = 0;
         next.ident = kIdentVariable;
       },
       true, true},
      {"no address, last record of its table",
       [](SymbolRecord& r, SymbolRecord&) {
         r.location = 0;
         r.located = 0;
       },
       false, true},
      {"array declared without size",
       [](SymbolRecord& r, SymbolRecord&) {
         r.kind = kKindArray;
         // One dimension of size 0, as an array declared with empty brackets has. The neighbouring
         // cases with {2, 5, 0, ...}, with no dimensions, or without the ARRAY bit are written.
         r.ele = {1, 0, 0, 0, 0, 0, 0};
       },
       false, false},
      {"array with size",
       [](SymbolRecord& r, SymbolRecord&) {
         r.kind = kKindArray;
         r.ele = {2, 5, 0, 0, 0, 0, 0};
       },
       false, true},
      {"array without dimensions",
       [](SymbolRecord& r, SymbolRecord&) { r.kind = kKindArray; }, false, true},
      {"dimensions without ARRAY",
       [](SymbolRecord& r, SymbolRecord&) { r.ele = {1, 0, 0, 0, 0, 0, 0}; }, false, true},
  };
  for (const PassCase& c : cases) {
    WriterRun w;
    SymbolRecord r = Variable("v", 0x2000, "int", 4);
    SymbolRecord next;
    c.setup(r, next);
    const std::string text = Written(w, r, c.has_next ? &next : nullptr);
    EXPECT_EQ(!text.empty(), c.written) << c.what;
  }
}

// --- Behaviour that rests on the register rules (PairRegisterPieces,
// FormatRegisterName, IsRegisterRelative, TargetFor). While the placeholder
// bodies of src/dwarf/location_stubs.cpp stand in for them, these two tests
// skip; once the rules are in, they must pass.

TEST(WriteSymbolRecordWithRegisterRules, LongLongLocalPairsRegisterPieces) {
  // An 8-byte local held in two 4-byte pieces, R2 and R3. The codes 0x52 and 0x53 are joined as
  // high and low byte to 0x5253, which goes into regcode and into both register rows 0 and 2. The
  // piece rows 1 and 3 keep 0x93, and regn becomes R2<R3.
  WriterRun w(WriterRun::Store::kAbsent, elf::kMachineSh);
  SymbolRecord r = Variable("ll", 0, "long long", 8);
  r.ident = kIdentLocalRegister;
  r.regn = "R2";
  r.regcode = 0x52;
  r.floc[0] = {0, 0x100, 0x140, 0x52, 0, 0};
  r.floc[1] = {1, 0x100, 0x140, 0x93, 4, 0};
  r.floc[2] = {2, 0x100, 0x140, 0x53, 0, 0};
  r.floc[3] = {3, 0x100, 0x140, 0x93, 4, 0};
  EXPECT_EQ(Written(w, r), Crlf(": index[0]\n+ nest[0]\n+ name[ll]\n+ location[0x0]\n"
                                "+ typen[int64]\n+ ident[LOCAL_R]\n+ kind[SIMPLE ]\n"
                                "+ fstart[0x100]\n+ fend[0x140]\n+ one_byte[8]\n"
                                "+ total_byte[8]\n+ regn[R2<R3]\n+ regcode[0x5253]\n"
                                "+ regop1[0]\n+ regop2[0]\n"
                                "+ floc[0 0x100 0x140 0x5253 0 0]\n"
                                "+ floc[1 0x100 0x140 0x93 4 0]\n"
                                "+ floc[2 0x100 0x140 0x5253 0 0]\n"
                                "+ floc[3 0x100 0x140 0x93 4 0]\n=\n"));
}

// The same register rows on a VARIABLE must stay as they are. The codes are read from the record
// after the call because, with regn empty, the rows do not appear in the text.
TEST(WriteSymbolRecordWithRegisterRules, LongLongGlobalIsNotPaired) {
  WriterRun w;
  SymbolRecord r = Variable("ll", 0x800, "long long", 8);
  r.floc[0] = {0, 0x100, 0x140, 0x52, 0, 0};
  r.floc[1] = {1, 0x100, 0x140, 0x93, 4, 0};
  r.floc[2] = {2, 0x100, 0x140, 0x53, 0, 0};
  Written(w, r);
  EXPECT_EQ(r.floc[0].regcode, 0x52u);
  EXPECT_EQ(r.floc[2].regcode, 0x53u);
}

// A structure local of RX that moves between a register and the frame.
SymbolRecord MovingStructureLocal() {
  // The two ranges meet at 0x220: R1 holds a piece up to there, and the frame slot at -8 takes
  // over until 0x260. The record itself starts out naming R1, so a test can tell whether the
  // writer has chosen another row.
  SymbolRecord r = Variable("st", 0, "", 12);
  r.ident = kIdentLocalRegister;
  r.kind = kKindStruct;
  r.struct_len = 12;
  r.mebtop = 3;
  r.mebend = 5;
  r.regn = "R1";
  r.regcode = 0x51;
  r.floc[0] = {0, 0x200, 0x220, 0x51, 0, 0};   // DW_OP_reg1
  r.floc[1] = {1, 0x200, 0x220, 0x93, 4, 0};   // DW_OP_piece
  r.floc[2] = {0, 0x220, 0x260, 0x91, -8, 0};  // DW_OP_fbreg -8
  return r;
}

// On RX the frame row wins over the register that the record named: regn, regcode and regop1 are
// taken from row 2. That row is marked with a minus sign, and the other two with a slash and one
// more number in brackets. They still count for the range, so fstart is 0x200.
TEST(WriteSymbolRecordWithRegisterRules, RxStructureLocalSelectsRows) {
  WriterRun w(WriterRun::Store::kAbsent, elf::kMachineRx);
  SymbolRecord r = MovingStructureLocal();
  EXPECT_EQ(Written(w, r), Crlf(": index[0]\n+ nest[0]\n+ name[st]\n+ location[0x0]\n"
                                "+ typen[void]\n+ ident[LOCAL_R]\n+ kind[STRUCT ]\n"
                                "+ mebtop[3]\n+ mebend[5]\n+ fstart[0x200]\n+ fend[0x260]\n"
                                "+ one_byte[12]\n+ total_byte[12]\n+ struct_len[12]\n"
                                "+ regn[@(.-8+FB)]\n+ regcode[0x91]\n+ regop1[-8]\n"
                                "+ regop2[0]\n"
                                "/ floc[0 0x200 0x220 0x51 0 0][0]\n"
                                "/ floc[1 0x200 0x220 0x93 4 0][1]\n"
                                "- floc[2 0x220 0x260 0x91 -8 0]\n=\n"));
}

// Each case departs from the RX test in one respect: machine, pointer bit or ident. The record
// must then keep R1 and write its three rows with plus signs, in table order.
TEST(WriteSymbolRecordWithRegisterRules, RowSelectionOnlyOnRxForPlainStructures) {
  struct Case {
    const char* what;
    std::uint32_t e_machine;
    std::uint32_t ident;
    std::uint32_t kind;
  };
  const Case cases[] = {
      {"SH", elf::kMachineSh, kIdentLocalRegister, kKindStruct},
      {"H8S", 48, kIdentLocalRegister, kKindStruct},
      {"RX pointer to structure", elf::kMachineRx, kIdentLocalRegister,
       kKindStruct | kKindPointer},
      {"RX static local", elf::kMachineRx, kIdentLocalStatic, kKindStruct},
  };
  for (const Case& c : cases) {
    WriterRun w(WriterRun::Store::kAbsent, c.e_machine);
    SymbolRecord r = MovingStructureLocal();
    r.ident = c.ident;
    r.kind = c.kind;
    const std::string text = Written(w, r);
    // Searches for parts of the block, since the kind and ident lines differ between the cases.
    // The text is compared raw here, so the CR LF ends are spelled out.
    EXPECT_NE(text.find("+ regn[R1]\r\n+ regcode[0x51]\r\n"), std::string::npos) << c.what;
    EXPECT_NE(text.find("+ floc[0 0x200 0x220 0x51 0 0]\r\n+ floc[1 0x200 0x220 0x93 4 0]\r\n"
                        "+ floc[2 0x220 0x260 0x91 -8 0]\r\n=\r\n"),
              std::string::npos)
        << c.what;
  }
}

}  // namespace
}  // namespace quenmar::dwarf
