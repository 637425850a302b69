// A location row written through the block's cursor is the row the
// appenders write piece by piece, also where the block runs out of room.
#include "dwarf/symbols/location_row_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace quenmar::dwarf {
namespace {

// Mixes short values from -10 to 9, the lowest 32-bit value, which has the most characters and no
// positive counterpart in its type, and arbitrary ones.
std::int32_t RandomSigned(std::mt19937& random) {
  switch (random() % 3) {
    case 0: return static_cast<std::int32_t>(random() % 20) - 10;
    case 1: return std::numeric_limits<std::int32_t>::min();
    default: return static_cast<std::int32_t>(random());
  }
}

TEST(LocationRowText, CursorRowIsThePieceByPieceRow) {
  // The fixed seed gives the same rows on every run, so a round number in a failure message can be
  // reproduced.
  std::mt19937 random(48);
  for (int round = 0; round < 4000; ++round) {
    const FlocRow row{static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                      static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                      RandomSigned(random), RandomSigned(random)};
    const std::int32_t position = RandomSigned(random);
    // Odd rounds pass a null pointer, which leaves out the bracketed position at the end of the
    // row.
    const std::int32_t* shown_position = round % 2 == 0 ? &position : nullptr;
    const char mark = "+-/"[round % 3];
    const int index = static_cast<int>(random() % 48);
    // Most blocks start with less room than the widest row.
    const std::size_t filled = round % 4 == 0 ? random() % CrLfText::kCapacity
                                              : CrLfText::kCapacity - random() % 120;
    const std::string filler(filled, '.');
    // Both blocks get the same filler first, so any difference, including where a row is cut at
    // the capacity, comes from the two ways of writing it.
    CrLfText through_cursor;
    through_cursor.Plain(filler);
    CrLfText by_pieces;
    by_pieces.Plain(filler);
    PutLocationRow(through_cursor, mark, index, row, shown_position);
    PutLocationRowPieces(by_pieces, mark, index, row, shown_position);
    ASSERT_EQ(through_cursor.view(), by_pieces.view()) << "round " << round << ", filled " << filled;
  }
}

TEST(LocationRowText, RowLines) {
  CrLfText block;
  const std::int32_t position = 3;
  // The [3] comes from the pointer argument; the row's own position field, 0 here, is not written.
  // Addresses and regcode are hexadecimal without leading zeros, the two operands signed decimal.
  PutLocationRow(block, '/', 2, FlocRow{0, 0x1000AAA, 0x1000FFD, 0x70, -72, 0}, &position);
  PutLocationRow(block, '+', 0, FlocRow{0, 0x10, 0x20, 0x5253, 0, -1}, nullptr);
  EXPECT_EQ(block.view(),
            "/ floc[2 0x1000AAA 0x1000FFD 0x70 -72 0][3]\r\n+ floc[0 0x10 0x20 0x5253 0 -1]\r\n");
}

}  // namespace
}  // namespace quenmar::dwarf
