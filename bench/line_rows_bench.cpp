#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/message_channel.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/line/line_rows.h"

namespace {

struct RowBench {
  quenmar::ConvertOptions options;
  std::string console;
  quenmar::MessageChannel channel{&console};
  quenmar::RunContext run{options, channel};
  quenmar::OutputFile file;
  quenmar::dwarf::LineRowTable table;
};

// One unit as a small C function gives it: `rows` rows over nearby lines,
// some lines with a second address, then the end of sequence. The cost must
// follow the rows, not the 100,000 slots of the table.
void BM_UnitOfRows(benchmark::State& state) {
  const auto rows = static_cast<std::uint32_t>(state.range(0));
  RowBench b;
  for (auto _ : state) {
    b.file.CreateInMemory();
    b.table.Clear();
    std::uint32_t address = 0x1000;
    for (std::uint32_t i = 0; i < rows; ++i) {
      const std::uint32_t line = 10 + (i * 7) % (rows + 3);
      b.table.RecordLineRow(line, address);
      address += 2 + (i & 3);
    }
    b.table.AddEndRow(address);
    b.table.FlushLineRows(b.run, b.file);
    benchmark::DoNotOptimize(b.file.contents().size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * rows);
}
BENCHMARK(BM_UnitOfRows)->Arg(10)->Arg(100)->Arg(1000)->Arg(20000);

// Many set_file changes: each flushes only the few rows recorded since.
void BM_FrequentFlushes(benchmark::State& state) {
  RowBench b;
  for (auto _ : state) {
    b.file.CreateInMemory();
    b.table.Clear();
    std::uint32_t address = 0;
    for (std::uint32_t flush = 0; flush < 1000; ++flush) {
      for (std::uint32_t i = 0; i < 4; ++i) b.table.RecordLineRow(100 + flush + i, address += 2);
      if (b.table.AnyPending()) b.table.FlushLineRows(b.run, b.file);
    }
    benchmark::DoNotOptimize(b.file.contents().size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4000);
}
BENCHMARK(BM_FrequentFlushes);

// For comparison: one pass over 100,000 slots, which a flush, a pending
// check or an end row would cost if the table were scanned.
void BM_ScanOfAllSlotsForComparison(benchmark::State& state) {
  std::vector<std::uint32_t> lines(quenmar::dwarf::kLineSlots, 0);
  lines[77] = 77;
  for (auto _ : state) {
    std::uint32_t highest = 0;
    for (const std::uint32_t line : lines) {
      if (line != 0) highest = line;
    }
    benchmark::DoNotOptimize(highest);
  }
}
BENCHMARK(BM_ScanOfAllSlotsForComparison);

}  // namespace
