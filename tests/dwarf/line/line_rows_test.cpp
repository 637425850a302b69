// The row table against a plain transcription of the 100,000-slot table it
// replaces: same rows, same order, after any sequence of operations.
#include "dwarf/line/line_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/message_channel.h"
#include "support/line_pass_harness.h"

namespace quenmar {
namespace {

using dwarf::LineRowTable;
using testing::FormatRow;

// The table as the viewer's converter defines it: every flush, every end
// row scans all slots; further addresses are matched by a pass over the
// whole list for every pending line.
class ScanningRowTable {
 public:
  void Clear() {
    // A second value of 0 marks an empty slot, since an occupied slot holds its own line number
    // there.
    slots_.assign(100000, {0, 0});
    further_.clear();
  }
  void Record(std::uint32_t line, std::uint32_t address) {
    if (line > 99999) return;
    auto& slot = slots_[line];
    if (slot.second == 0) {
      slot = {address, line};
    } else if (slot.first != address && further_.size() < 10000) {
      further_.push_back({address, line});
    }
  }
  void AddEnd(std::uint32_t address) {
    std::uint32_t highest = 0;
    bool held = false;
    for (const auto& slot : slots_) {
      if (slot.second == 0) continue;
      highest = slot.second;
      held = held || slot.first == address;
    }
    if (!held && highest + 1 <= 99999) slots_[highest + 1] = {address, highest + 1};
  }
  std::string Flush(bool inline_delete) {
    std::string out;
    for (auto& slot : slots_) {
      if (slot.second == 0) continue;
      out += FormatRow(slot.first, slot.second);
      // The copy keeps the line and address for the matching below, because the slot is emptied
      // first.
      const auto written = slot;
      slot = {0, 0};
      if (inline_delete) continue;
      for (auto& entry : further_) {
        if (entry.second == written.second && entry.first != written.first) {
          out += FormatRow(entry.first, entry.second);
          // Written entries are blanked, not erased, so they still count towards the 10,000 until
          // Clear.
          entry = {0, 0};
        }
      }
    }
    return out;
  }

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> slots_ =
      std::vector<std::pair<std::uint32_t, std::uint32_t>>(100000);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> further_;
};

// Members are initialized in declaration order, so options, console and channel must stay above
// run, which is built from them.
struct TableRun {
  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
  OutputFile file;
  LineRowTable table;

  std::string Flush() {
    file.CreateInMemory();
    table.FlushLineRows(run, file);
    std::string text = file.contents();
    // Carriage returns are removed so that the text compares directly with FormatRow's rows.
    std::string plain;
    for (char c : text) {
      if (c != '\r') plain += c;
    }
    return plain;
  }
};

TEST(LineRowTable, DropsLinesOutsideTheSlotsAndLineZero) {
  TableRun t;
  // The two largest values are what negative 32-bit lines become when unsigned, 0xFFFFFFFF being
  // -1.
  for (std::uint32_t line : {0u, 100000u, 0xFFFFFFFFu, 0x80000000u}) t.table.RecordLineRow(line, 4);
  EXPECT_FALSE(t.table.AnyPending());
  t.table.RecordLineRow(99999, 8);
  EXPECT_TRUE(t.table.AnyPending());
  t.table.AddEndRow(12);  // no slot above 99999
  EXPECT_EQ(t.Flush(), FormatRow(8, 99999));
  EXPECT_EQ(t.run.counters().lines, 1u);
  EXPECT_FALSE(t.table.AnyPending());
}

TEST(LineRowTable, EndRowNotAddedWhenAPendingRowHoldsTheAddress) {
  TableRun t;
  t.table.RecordLineRow(7, 0x40);
  t.table.RecordLineRow(3, 0x44);
  t.table.AddEndRow(0x44);
  EXPECT_EQ(t.Flush(), FormatRow(0x44, 3) + FormatRow(0x40, 7));
  t.table.AddEndRow(0x50);  // nothing pending: line 1
  EXPECT_EQ(t.Flush(), FormatRow(0x50, 1));
}

TEST(LineRowTable, FurtherAddressesCountUntilTheUnitIsCleared) {
  TableRun t;
  t.table.RecordLineRow(2, 0);
  // Address 0 has the slot, so 10,001 further addresses are offered and the last is dropped.
  for (std::uint32_t a = 1; a <= 10001; ++a) t.table.RecordLineRow(2, a);
  EXPECT_EQ(t.table.further_count(), 10000u);
  t.Flush();
  t.table.RecordLineRow(5, 0);
  t.table.RecordLineRow(5, 1);  // written ones still take room: dropped
  EXPECT_EQ(t.Flush(), FormatRow(0, 5));
  t.table.Clear();
  t.table.RecordLineRow(5, 0);
  t.table.RecordLineRow(5, 1);
  EXPECT_EQ(t.Flush(), FormatRow(0, 5) + FormatRow(1, 5));
}

// Random operations over a few lines and addresses, so that slots collide,
// further addresses repeat and the 10,000 limit is reached.
void CompareWithScanningTable(bool inline_delete, unsigned seed) {
  TableRun t;
  t.options.inline_delete = inline_delete ? kOn : kOff;
  ScanningRowTable reference;
  reference.Clear();
  std::mt19937 random(seed);
  bool full_seen = false;
  // A plain remainder of mt19937 output gives the same run for a seed with every standard library,
  // which the standard distributions don't promise.
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  for (int step = 0; step < 30000; ++step) {
    const std::uint32_t what = pick(1000);
    if (what < 970) {
      std::uint32_t line = what < 800 ? pick(8) : pick(40);
      // Gives 99990 to 100009, on both sides of the last slot.
      if (what < 5) line = 99990 + pick(20);
      if (what == 5) line = 0xFFFFFFF0u + pick(16);
      const std::uint32_t address = pick(64) * 2;
      t.table.RecordLineRow(line, address);
      reference.Record(line, address);
    } else if (what < 990) {
      const std::uint32_t address = pick(64) * 2;
      t.table.AddEndRow(address);
      reference.AddEnd(address);
      // A failed ASSERT leaves only this function, so the remaining seeds still run.
      ASSERT_EQ(t.Flush(), reference.Flush(inline_delete)) << "step " << step;
    } else if (what < 999 || pick(50) != 0) {
      // Clear comes about once in 50,000 steps, which leaves the further list time to fill.
      ASSERT_EQ(t.Flush(), reference.Flush(inline_delete)) << "step " << step;
    } else {
      t.table.Clear();
      reference.Clear();
    }
    // Checked at each step, as a later Clear would hide that the limit had been reached.
    full_seen = full_seen || t.table.further_count() == dwarf::kMaxFurtherAddresses;
  }
  EXPECT_TRUE(full_seen) << "the further-address limit was never reached";
}

TEST(LineRowTable, SameRowsAsTheScanningTable) {
  for (unsigned seed : {1u, 2u, 3u}) CompareWithScanningTable(false, seed);
}

TEST(LineRowTable, SameRowsAsTheScanningTableWithInlineDelete) {
  // Further addresses are still counted up to the limit here, though no flush writes them.
  for (unsigned seed : {4u, 5u}) CompareWithScanningTable(true, seed);
}

}  // namespace
}  // namespace quenmar
