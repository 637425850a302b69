// The row and record lines of the viewer's files, made by printf and by the
// hand-written appenders; and the CR LF store of the output file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/output_file.h"
#include "common/text_append.h"

namespace {

// Lines made per iteration; the item and byte rates below are scaled by it, so loop and rate must
// use the same count.
constexpr std::uint32_t kRows = 10000;

// Baseline for BM_LineRowAppend: the buffer is reused for all rows, so the time is that of
// snprintf parsing its format and converting two numbers.
void BM_LineRowPrintf(benchmark::State& state) {
  char row[1024];
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < kRows; ++i) {
      // Row 0 reads "+0x00001000    10". Line numbers stay within 10 to 709 and so fit the five
      // columns, which makes each row 18 characters with its line end.
      total += static_cast<std::size_t>(std::snprintf(row, sizeof row, "+0x%08lX %5lu\n",
                                                      0x1000ul + i * 6, 10ul + i % 700));
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_LineRowPrintf);

// Same values and column widths as BM_LineRowPrintf, so a difference in rate comes from the
// formatting. A new TextLine is made for each row, and that cost is part of the time.
void BM_LineRowAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < kRows; ++i) {
      quenmar::TextLine row;
      row.Text("+0x").Hex(0x1000 + i * 6, 8).Char(' ').Unsigned(10 + i % 700, 5).Char('\n');
      total += row.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_LineRowAppend);

void BM_FlocLinePrintf(benchmark::State& state) {
  char line[1024];
  for (auto _ : state) {
    std::size_t total = 0;
    // Row 10 reads "+ floc[10 0xFFE0000A 0xFFE0001A 0x91 -1 0]". The remainder is converted to int
    // before it is negated, since negating it as unsigned would give a huge positive number.
    for (std::uint32_t i = 0; i < kRows; ++i) {
      total += static_cast<std::size_t>(
          std::snprintf(line, sizeof line, "+ floc[%d 0x%X 0x%X 0x%X %d %d]\n", int(i % 48),
                        0xFFE00000u + i, 0xFFE00010u + i, 0x91u, -int(i % 9), 0));
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_FlocLinePrintf);

// Counterpart of BM_FlocLinePrintf. Hex gets no width here, as the printf format pads none of
// these fields.
void BM_FlocLineAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < kRows; ++i) {
      quenmar::TextLine line;
      line.Text("+ floc[").Signed(int(i % 48)).Text(" 0x").Hex(0xFFE00000u + i);
      line.Text(" 0x").Hex(0xFFE00010u + i).Text(" 0x").Hex(0x91u).Char(' ');
      line.Signed(-int(i % 9)).Char(' ').Signed(0).Text("]\n");
      total += line.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
}
BENCHMARK(BM_FlocLineAppend);

// Short lines into an output file: the CR LF store of every line end.
void BM_OutputFileShortLines(benchmark::State& state) {
  const std::string line = "+0x0000ABCD    12\n";
  quenmar::OutputFile file;
  for (auto _ : state) {
    file.CreateInMemory();
    for (std::uint32_t i = 0; i < kRows; ++i) file.Write(line);
    benchmark::DoNotOptimize(file.contents().size());
  }
  // Counts the 18 bytes of each line as handed to Write, with its bare LF; a CR added in the file
  // is not included.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kRows *
                          static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_OutputFileShortLines);

}  // namespace
