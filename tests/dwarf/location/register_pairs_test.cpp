/*
 * Pairs up register rows in hand-built location tables and checks the combined code, then checks
 * which codes count as register-relative for each target family. RecordWithRows turns a short list
 * of rows into a record, PairRegisterPieces rewrites that record in place, and the test reads the
 * row codes and the record's own code back from it. A separate test fills the whole table to cover
 * its last two rows, where looking ahead would run past the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dwarf/location/location.h"

namespace quenmar::dwarf {
namespace {

// (begin, end, regcode, regop1) from row 0; the rest of the table stays zero.
struct Row {
  std::uint32_t begin, end, regcode;
  std::int32_t regop1;
};

SymbolRecord RecordWithRows(std::uint32_t ident, const std::vector<Row>& rows) {
  SymbolRecord record;
  record.ident = ident;
  // The same start value whatever the rows hold, so a case can tell a rewritten code from an
  // untouched one.
  record.regcode = 0x52;
  // Each entry goes to the table row of the same index, so rows may not hold more than kFlocRows
  // of them.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    record.floc[i] = {static_cast<std::uint32_t>(i), rows[i].begin, rows[i].end, rows[i].regcode,
                      rows[i].regop1, 0};
  }
  return record;
}

std::vector<std::uint32_t> Codes(const SymbolRecord& record, std::size_t count) {
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < count; ++i) codes.push_back(record.floc[i].regcode);
  return codes;
}

struct PairCase {
  const char* label;
  std::uint32_t ident;
  std::vector<Row> rows;
  bool formed;
  std::vector<std::uint32_t> codes_after;
  std::uint32_t record_regcode;
};

constexpr std::uint32_t A = 0x1000, B = 0x1010, C = 0x1020;

// A pair's code holds the first register in the high byte and the second in the low byte: 0x52 and
// 0x53 give 0x5253. Both register rows take it and the 0x93 piece rows stay. The first register
// needs a piece row behind it, but the second does not: 0x54 in the last row of the same-range
// case still pairs.
const PairCase kPairCases[] = {
    {"reg2 piece reg3 piece",
     kIdentLocalRegister,
     {{A, B, 0x52, 0}, {A, B, 0x93, 2}, {A, B, 0x53, 0}, {A, B, 0x93, 2}},
     true,
     {0x5253, 0x93, 0x5253, 0x93},
     0x5253},
    {"frame local keeps its own code",
     kIdentLocalFrame,
     {{A, B, 0x52, 0}, {A, B, 0x93, 2}, {A, B, 0x53, 0}, {A, B, 0x93, 2}},
     true,
     {0x5253, 0x93, 0x5253, 0x93},
     0x52},
    {"not a local: nothing",
     kIdentVariable,
     {{A, B, 0x52, 0}, {A, B, 0x93, 2}, {A, B, 0x53, 0}, {A, B, 0x93, 2}},
     false,
     {0x52, 0x93, 0x53, 0x93},
     0x52},
    {"register without piece",
     kIdentLocalRegister,
     {{A, B, 0x52, 0}, {A, B, 0x53, 0}},
     false,
     {0x52, 0x53},
     0x52},
    {"second piece must cover the same range",
     kIdentLocalRegister,
     {{A, B, 0x52, 0}, {A, B, 0x93, 2}, {B, C, 0x53, 0}, {B, C, 0x93, 2}, {A, B, 0x54, 0}},
     true,
     {0x5254, 0x93, 0x53, 0x93, 0x5254},
     0x5254},
    {"same range, other code passed over",
     kIdentLocalRegister,
     {{A, B, 0x52, 0}, {A, B, 0x93, 2}, {A, B, 0x7E, -4}, {A, B, 0x55, 0}, {A, B, 0x93, 2}},
     true,
     {0x5255, 0x93, 0x7E, 0x5255, 0x93},
     0x5255},
    {"two entries, two pairs, the first sets the record",
     kIdentLocalRegister,
     {{A, B, 0x52, 0}, {A, B, 0x93, 2}, {A, B, 0x53, 0}, {A, B, 0x93, 2},
      {B, C, 0x54, 0}, {B, C, 0x93, 2}, {B, C, 0x55, 0}, {B, C, 0x93, 2}},
     true,
     {0x5253, 0x93, 0x5253, 0x93, 0x5455, 0x93, 0x5455, 0x93},
     0x5253},
    {"a zero row ends the scan",
     kIdentLocalRegister,
     {{A, B, 0x52, 0}, {A, B, 0x00, 0}, {A, B, 0x52, 0}, {A, B, 0x93, 2}, {A, B, 0x53, 0}},
     false,
     {0x52, 0x00, 0x52, 0x93, 0x53},
     0x52},
};

TEST(PairRegisterPieces, Cases) {
  for (const PairCase& c : kPairCases) {
    SCOPED_TRACE(c.label);
    SymbolRecord record = RecordWithRows(c.ident, c.rows);
    EXPECT_EQ(PairRegisterPieces(record), c.formed);
    EXPECT_EQ(Codes(record, c.codes_after.size()), c.codes_after);
    EXPECT_EQ(record.regcode, c.record_regcode);
  }
}

TEST(PairRegisterPieces, LastRowsOfTheTable) {
  // A register in row 46 with its piece in row 47 has no room for a second
  // register; a register in row 47 has no row for its piece.
  SymbolRecord record;
  record.ident = kIdentLocalRegister;
  // A row with code zero would end the scan early, so the whole table gets a nonzero filler that
  // is no register, and rows 46 and 47 are reached.
  for (std::size_t i = 0; i < kFlocRows; ++i) record.floc[i] = {0, A, B, 0x7E, -4, 0};
  record.floc[46].regcode = 0x52;
  record.floc[47].regcode = 0x93;
  EXPECT_FALSE(PairRegisterPieces(record));
  record.floc[47].regcode = 0x53;
  EXPECT_FALSE(PairRegisterPieces(record));
  EXPECT_EQ(record.floc[46].regcode, 0x52u);
  EXPECT_EQ(record.floc[47].regcode, 0x53u);
}

TEST(IsRegisterRelative, PerTarget) {
  struct Case {
    std::uint32_t code;
    bool rx, others;
  };
  // The codes sit at the limits of the DWARF ranges: 0x50 to 0x6F name a register, 0x70 to 0x8F a
  // register plus an offset. kRx turns down the first group and 0x90, while the other families
  // take them. A combined code such as 0x5253 is turned down by all four.
  const Case cases[] = {
      {0x03, false, false}, {0x4F, false, false}, {0x50, false, true},  {0x6F, false, true},
      {0x70, true, true},   {0x8F, true, true},   {0x90, false, true},  {0x91, true, true},
      {0x92, true, true},   {0x93, false, false}, {0x5253, false, false}, {0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRegisterRelative(TargetFamily::kRx, c.code), c.rx) << c.code;
    for (TargetFamily t : {TargetFamily::kSh, TargetFamily::kH8_300, TargetFamily::kExtended}) {
      EXPECT_EQ(IsRegisterRelative(t, c.code), c.others) << c.code;
    }
  }
}

}  // namespace
}  // namespace quenmar::dwarf
