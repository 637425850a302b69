/*
 * Decodes hand-built .debug_loc lists with ReadLocationList and checks its three results: the
 * returned offset, the rows put in a FlocTable and the trace text. A test builds the bytes with
 * LocListBuilder, places them in a LocationFixture through SetLocSection and then calls
 * RecordLocSection, without which the reader returns its start offset unread. Byte order, address
 * size and length size are given to the builder and implied by the fixture's machine and version,
 * so both sides have to agree unless the mismatch is the point of the test. Later tests cut lists
 * short or give false lengths, to pin where reading stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwarf/location/location.h"
#include "dwarf/location/location_fixture.h"
#include "elf/elf_file.h"
#include "support/dwarf_loc_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::LocationFixture;
using quenmar::testing::LocationExpr;
using quenmar::testing::LocListBuilder;

// ReadLocationList takes and returns offsets in the image, so expected ends are kStart plus a byte
// count, while the traced entry offsets count from the section start.
constexpr std::size_t kStart = LocationFixture::kLocOffset;

// Cuts the trace at each CR LF and drops the terminators. After the last one, from equals the text
// size only if the text ends in CR LF, so a leftover tail fails the check; an empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& contents) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = contents.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(contents.substr(from, at - from));
  }
  EXPECT_EQ(from, contents.size()) << "unterminated trace line";
  return lines;
}

// The position is the operation's index within its own entry and starts again at 0 with the next
// entry, whereas the index in the table runs on. The begin and end expected here already include
// the base address.
void ExpectRow(const FlocRow& row, std::uint32_t position, std::uint32_t begin, std::uint32_t end,
               std::uint32_t regcode, std::int32_t regop1, std::int32_t regop2) {
  EXPECT_EQ(row.position, position);
  EXPECT_EQ(row.begin, begin);
  EXPECT_EQ(row.end, end);
  EXPECT_EQ(row.regcode, regcode);
  EXPECT_EQ(row.regop1, regop1);
  EXPECT_EQ(row.regop2, regop2);
}

// Tells that the rows from index `from` to the end of the table were left unused; callers pass the
// number of rows they expect to be filled.
bool AllZero(const FlocTable& table, std::size_t from = 0) {
  for (std::size_t i = from; i < kFlocRows; ++i) {
    const FlocRow& r = table[i];
    if (r.position || r.begin || r.end || r.regcode || r.regop1 || r.regop2) return false;
  }
  return true;
}

TEST(ReadLocationList, TracesEveryOperationAndFillsRowsAcrossEntries) {
  LocationFixture f(elf::kMachineSh, true, 3);
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x100, 0x120, LocationExpr().Reg(14).bytes())
      .Entry(0x120, 0x140, LocationExpr().Breg(15, -4).Piece(4).bytes())
      .End();
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0x1000, table, kStart),
            kStart + loc.size());
  // The base 0x1000 is added to both addresses, so 0x100 shows as 0x1100. The second entry lies at
  // 0x0B: 4 + 4 address bytes, 2 length bytes and 1 expression byte come before it. An operation
  // after the first of its entry shows dashes in place of the offset and addresses.
  EXPECT_EQ(f.trace.contents(),
            "/[0x0000] beginning[0x00001100] ending[0x00001120] DW_OP_regn(0x5E)        R14\r\n"
            "/[0x000B] beginning[0x00001120] ending[0x00001140] DW_OP_bregn(0x7F)[-4]   "
            "@(.-4+R15)\r\n"
            "/[------] beginning[----------] ending[----------] DW_OP_piece(0x93)[4]\r\n");
  // The console gets the same lines as the trace file, but ended by a bare LF.
  EXPECT_EQ(f.console,
            "/[0x0000] beginning[0x00001100] ending[0x00001120] DW_OP_regn(0x5E)        R14\n"
            "/[0x000B] beginning[0x00001120] ending[0x00001140] DW_OP_bregn(0x7F)[-4]   "
            "@(.-4+R15)\n"
            "/[------] beginning[----------] ending[----------] DW_OP_piece(0x93)[4]\n");
  ExpectRow(table[0], 0, 0x1100, 0x1120, 0x5E, 0, 0);
  // DW_OP_breg15 is 0x70 + 15 = 0x7F. It opens the second entry, so its position is 0 again
  // although it takes table row 1; the piece after it has position 1 and repeats the entry's
  // addresses.
  ExpectRow(table[1], 0, 0x1120, 0x1140, 0x7F, -4, 0);
  ExpectRow(table[2], 1, 0x1120, 0x1140, 0x93, 4, 0);
  EXPECT_TRUE(AllZero(table, 3));
}

TEST(ReadLocationList, EntryOffsetsCountFromTheSectionStart) {
  LocationFixture f(elf::kMachineSh, true, 3);
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, LocationExpr().Reg(1).bytes()).End();
  // The first list takes 4 + 4 + 2 + 1 bytes and its end entry 8, so the second starts at 19 =
  // 0x13. That is the offset the trace must show, not 0, although reading starts there.
  const std::size_t second = loc.size();
  loc.Entry(0x30, 0x40, LocationExpr().Reg(2).bytes()).End();
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart + second),
            kStart + loc.size());
  EXPECT_EQ(f.trace.contents(),
            "/[0x0013] beginning[0x00000030] ending[0x00000040] DW_OP_regn(0x52)        R2\r\n");
}

// Expression lengths: one byte in DWARF 2 lists of SH, H8/300 and the
// extended family; two bytes in DWARF 3 lists and in every RX list.
TEST(ReadLocationList, ExpressionLengthSizeByTargetAndVersion) {
  struct Case {
    std::uint32_t machine, version;
    // How many bytes the builder writes for the expression length, which the reader has to work
    // out from the machine and version alone.
    unsigned length_size;
  };
  const Case cases[] = {
      {elf::kMachineSh, 2, 1},       {elf::kMachineSh, 3, 2},       {elf::kMachineRx, 2, 2},
      {elf::kMachineRx, 3, 2},       {elf::kMachineH8_300, 2, 1},   {elf::kMachineH8_300, 3, 2},
      {elf::kMachineH8_300H, 2, 1},  {48, 3, 2},
  };
  for (const Case& c : cases) {
    for (bool big_endian : {true, false}) {
      SCOPED_TRACE(std::to_string(c.machine) + " v" + std::to_string(c.version) +
                   (big_endian ? " BE" : " LE"));
      LocationFixture f(c.machine, big_endian, c.version);
      LocListBuilder loc(big_endian, 4, c.length_size);
      // Two entries are needed: a length read with the wrong size would also shift the start of
      // the second entry, and its row would come out wrong.
      loc.Entry(0x100, 0x110, LocationExpr(big_endian).Reg(5).bytes())
          .Entry(0x110, 0x120, LocationExpr(big_endian).Reg(6).bytes())
          .End();
      f.SetLocSection(loc.bytes());
      f.RecordLocSection();
      FlocTable table{};
      EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), nullptr, 0, table, kStart),
                kStart + loc.size());
      ExpectRow(table[0], 0, 0x100, 0x110, 0x55, 0, 0);
      ExpectRow(table[1], 0, 0x110, 0x120, 0x56, 0, 0);
      EXPECT_TRUE(AllZero(table, 2));
    }
  }
}

TEST(ReadLocationList, OneByteLengthsReadAsTwoBytesInDwarf3) {
  // Length byte 0x01 and DW_OP_reg5 read as the length 0x0155: the
  // expression then runs on to the section end, which ends the list.
  LocListBuilder loc(true, 4, 1);
  // The section holds 18 bytes: 8 of addresses, the length byte, the operation and the 8 of the
  // end entry.
  loc.Entry(0x100, 0x110, LocationExpr().Reg(5).bytes()).End();
  LocationFixture f(elf::kMachineSh, true, 3);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), nullptr, 0, table, kStart),
            kStart + loc.size());
  ExpectRow(table[0], 0, 0x100, 0x110, 0, 0, 0);  // the end entry's zero bytes
  // Once the two bytes are taken as a length, the end entry's eight zero bytes are left as
  // expression. Each counts as one unknown operation and takes a row with regcode 0, so rows 0 to
  // 7 are used and only their position and addresses set them apart from empty rows.
  EXPECT_EQ(table[7].position, 7u);
  EXPECT_TRUE(AllZero(table, 8));
}

TEST(ReadLocationList, FiftyOperationsKeepFortyEightRowsAndTraceAll) {
  LocationExpr expr;
  // Register numbers wrap after 31 because DW_OP_reg0 to DW_OP_reg31 are the 32 codes 0x50 to
  // 0x6F; operation 49 is therefore register 17, code 0x61.
  for (int i = 0; i < 50; ++i) expr.Reg(i % 32);
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x200, 0x300, expr.bytes()).End();
  LocationFixture f(elf::kMachineRx, true, 2);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart),
            kStart + loc.size());
  const auto lines = Lines(f.trace.contents());
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[0],
            "/[0x0000] beginning[0x00000200] ending[0x00000300] DW_OP_regn(0x50)        R0");
  EXPECT_EQ(lines[49],
            "/[------] beginning[----------] ending[----------] DW_OP_regn(0x61)        R17");
  // The table is full after 48 rows. The last two operations must still be traced and stepped
  // over, but not stored.
  for (std::uint32_t i = 0; i < kFlocRows; ++i) {
    ExpectRow(table[i], i, 0x200, 0x300, 0x50 + i % 32, 0, 0);
  }
}

TEST(ReadLocationList, RowsRunOnAcrossEntriesUpTo48) {
  LocationExpr first, second;
  for (int i = 0; i < 30; ++i) first.Breg(14, i);
  // Offsets from -19 to 29 fit one signed LEB128 byte, so each operation in both entries takes
  // exactly two bytes.
  for (int i = 0; i < 20; ++i) second.Breg(15, -i);
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, first.bytes()).Entry(0x20, 0x30, second.bytes()).End();
  LocationFixture f(elf::kMachineSh, true, 3);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart),
            kStart + loc.size());
  const auto lines = Lines(f.trace.contents());
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[30].substr(0, 9), "/[0x0046]");  // 4 + 4 + 2 + 30 x 2 bytes
  ExpectRow(table[29], 29, 0x10, 0x20, 0x7E, 29, 0);
  ExpectRow(table[30], 0, 0x20, 0x30, 0x7F, 0, 0);
  // The first entry uses rows 0 to 29, which leaves 18 for the second: its operations 0 to 17. Row
  // 47 thus holds operation 17 with offset -17, and operations 18 and 19 appear only in the trace.
  ExpectRow(table[47], 17, 0x20, 0x30, 0x7F, -17, 0);
}

TEST(ReadLocationList, EndEntryFirstLeavesTheTableAlone) {
  LocListBuilder loc(true, 4, 2);
  loc.End();
  LocationFixture f(elf::kMachineSh, true, 3);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  FlocTable table{};
  // The base 0x1000 matters here: the end entry has to be recognised by its stored zero addresses,
  // since the sums with the base are not zero. The returned offset lies behind its 8 bytes, where
  // a following list would start.
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0x1000, table, kStart),
            kStart + 8);
  EXPECT_TRUE(AllZero(table));
  EXPECT_EQ(f.trace.contents(), "");
}

TEST(ReadLocationList, UnknownCodeIsTracedAndTakesOneByte) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, LocationExpr().Op(0x9C).Reg(5).bytes()).End();
  LocationFixture f(elf::kMachineSh, true, 3);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  f.TraceOn();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart),
            kStart + loc.size());
  EXPECT_EQ(f.trace.contents(),
            "/[0x0000] beginning[0x00000010] ending[0x00000020] DW_OP_\?\?\?\?\?\?(0x9C)\r\n"
            "/[------] beginning[----------] ending[----------] DW_OP_regn(0x55)        R5\r\n");
  // The unknown operation still takes a row and a position, but its regcode stays 0; the code 0x9C
  // shows only in the trace.
  ExpectRow(table[0], 0, 0x10, 0x20, 0, 0, 0);
  ExpectRow(table[1], 1, 0x10, 0x20, 0x55, 0, 0);
}

TEST(ReadLocationList, TwoByteAddressesAndBaseWrapAround) {
  LocListBuilder loc(false, 2, 2);
  loc.Entry(0x0010, 0x0020, LocationExpr(false).Fbreg(-6).bytes()).End();
  LocationFixture f(elf::kMachineH8_300H, false, 3, 2);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  FlocTable table{};
  // The sums wrap at 32 bits: 0xFFFFFFF8 + 0x10 gives 0x8, and 0xFFFFFFF8 + 0x20 gives 0x18.
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), nullptr, 0xFFFFFFF8u, table, kStart),
            kStart + loc.size());
  // Begin, end, length, the two-byte DW_OP_fbreg expression, then the two zero addresses of the
  // end entry, each of them two bytes.
  EXPECT_EQ(loc.size(), 2u + 2u + 2u + 2u + 2u + 2u);
  ExpectRow(table[0], 0, 0x8, 0x18, 0x91, -6, 0);
}

TEST(ReadLocationList, NothingReadWithNoLocalsOrOutsideTheSection) {
  LocListBuilder loc(true, 4, 2);
  loc.Entry(0x10, 0x20, LocationExpr().Reg(5).bytes()).End();
  LocationFixture f(elf::kMachineSh, true, 3);
  f.SetLocSection(loc.bytes());
  f.TraceOn();
  FlocTable table{};
  table[5].regcode = 0x77;  // must stay as it is
  // Nothing recorded yet.
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart), kStart);
  f.RecordLocSection();
  // With the section recorded, only the offset is at fault: one byte before the section, then the
  // first byte behind it. Both come back unchanged.
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart - 1),
            kStart - 1);
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart + loc.size()),
            kStart + loc.size());
  // The section is recorded and the offset valid from here on, so the option alone stops the read.
  f.options.no_locals = kOn;
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart), kStart);
  EXPECT_EQ(table[0].regcode, 0u);
  EXPECT_EQ(table[5].regcode, 0x77u);
  EXPECT_EQ(f.trace.contents(), "");
}

// Lists cut off by the end of .debug_loc end there; the filler bytes after
// the section (0xEE) would show in the rows or the trace if they were read.
TEST(ReadLocationList, ListsCutOffByTheSectionEnd) {
  struct Case {
    const char* label;
    std::vector<std::uint8_t> section;
    std::string trace;
    // Expected regcode of the first row; 0 where the list ends before an operation or where the
    // operation leaves no code in its row.
    std::uint32_t row0_regcode;
  };
  LocListBuilder addresses_only(true, 4, 2);
  addresses_only.End();
  // Six of the eight address bytes: a whole begin address and half of the end address.
  const std::vector<std::uint8_t> half_entry(addresses_only.bytes().begin(),
                                             addresses_only.bytes().begin() + 6);
  LocListBuilder no_length(true, 4, 2);
  no_length.Entry(0x10, 0x20, {});
  std::vector<std::uint8_t> half_length = no_length.bytes();
  // An entry without expression is 10 bytes long; dropping the last leaves one byte of its
  // two-byte length.
  half_length.pop_back();
  LocListBuilder long_length(true, 4, 2);
  // The last argument replaces the stored length: 10 bytes are announced, but only the two
  // operations follow.
  long_length.Entry(0x10, 0x20, LocationExpr().Reg(5).Reg(6).bytes(), 10);
  LocListBuilder operand_cut(true, 4, 2);
  // DW_OP_const4u wants four operand bytes and gets one. The missing ones count as zero, so the
  // big-endian value is 0x12000000 and the filler stays out of it.
  operand_cut.Entry(0x10, 0x20, {0x0C, 0x12}, 5);
  LocListBuilder no_end(true, 4, 2);
  no_end.Entry(0x10, 0x20, LocationExpr().Reg(5).bytes());

  const Case cases[] = {
      {"inside the addresses", half_entry, "", 0},
      {"inside the length", half_length, "", 0},
      {"expression longer than the section", long_length.bytes(),
       "/[0x0000] beginning[0x00000010] ending[0x00000020] DW_OP_regn(0x55)        R5\r\n"
       "/[------] beginning[----------] ending[----------] DW_OP_regn(0x56)        R6\r\n",
       0x55},
      {"operand past the section end", operand_cut.bytes(),
       "/[0x0000] beginning[0x00000010] ending[0x00000020] DW_OP_const4u(0xC)[12000000]\r\n", 0},
      {"no end entry", no_end.bytes(),
       "/[0x0000] beginning[0x00000010] ending[0x00000020] DW_OP_regn(0x55)        R5\r\n", 0x55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LocationFixture f(elf::kMachineSh, true, 3);
    f.SetLocSection(c.section);
    f.RecordLocSection();
    f.TraceOn();
    FlocTable table{};
    // Every cut list returns the section end, even if only part of an entry was there, so a caller
    // going from list to list comes to its end too.
    EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart),
              kStart + c.section.size());
    EXPECT_EQ(f.trace.contents(), c.trace);
    EXPECT_EQ(table[0].regcode, c.row0_regcode);
  }
}

TEST(ReadLocationList, EveryTruncatedPrefixEndsInsideTheSection) {
  LocListBuilder loc(true, 4, 2);
  // The offset -300 needs two LEB128 bytes, so that some of the prefixes also end inside a
  // multi-byte operand.
  loc.Entry(0x10, 0x20, LocationExpr().Breg(14, -300).Piece(2).bytes())
      .Entry(0x20, 0x30, LocationExpr().Bregx(3, 4).Addr(0x1234).bytes())
      .End();
  for (std::size_t size = 0; size < loc.size(); ++size) {
    SCOPED_TRACE(size);
    LocationFixture f(elf::kMachineRx, true, 2);
    f.SetLocSection(loc.bytes(), 16, size);  // the whole list, but a shorter section
    f.RecordLocSection();
    f.TraceOn();
    FlocTable table{};
    const std::size_t end = ReadLocationList(f.dwarf, f.unit.version(), &f.trace, 0, table, kStart);
    if (size == 0) {
      // With size 0 the start offset already lies outside the section, so it is returned
      // unchanged.
      EXPECT_EQ(end, kStart);  // an empty section holds no list
    } else {
      EXPECT_EQ(end, kStart + size);
    }
    EXPECT_EQ(f.trace.contents().find("EE"), std::string::npos);
    for (const FlocRow& row : table) {
      // Zero stands for an unused row; 0x10 and 0x20 are the begin addresses of the two entries.
      EXPECT_TRUE(row.begin == 0 || row.begin == 0x10 || row.begin == 0x20);
      EXPECT_NE(row.regcode, 0xEEu);
    }
  }
}

TEST(ReadLocationList, OperationOverrunningItsEntryEndsTheEntry) {
  // Length 1, but DW_OP_breg14 takes two bytes: the entry ends with it and
  // the next entry is read after it.
  LocListBuilder loc(true, 4, 2);
  // The 1 is only the stored length; the builder still writes both bytes of the operation.
  loc.Entry(0x10, 0x20, LocationExpr().Breg(14, -4).bytes(), 1)
      .Entry(0x20, 0x30, LocationExpr().Reg(2).bytes())
      .End();
  LocationFixture f(elf::kMachineSh, true, 3);
  f.SetLocSection(loc.bytes());
  f.RecordLocSection();
  FlocTable table{};
  EXPECT_EQ(ReadLocationList(f.dwarf, f.unit.version(), nullptr, 0, table, kStart),
            kStart + loc.size());
  ExpectRow(table[0], 0, 0x10, 0x20, 0x7E, -4, 0);
  // The second entry is read from offset 12, behind the operand, not from 11 = 10 + 1 where the
  // stored length points. Starting at 11 would take the operand byte as part of an address.
  ExpectRow(table[1], 0, 0x20, 0x30, 0x52, 0, 0);
  EXPECT_TRUE(AllZero(table, 2));
}

}  // namespace
}  // namespace quenmar::dwarf
