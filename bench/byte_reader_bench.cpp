/*
 * Measures how fast ByteReader decodes variable-length and fixed four-byte numbers from a buffer
 * in memory. Both loops go forward by the position each read returns, and hand their sum to
 * DoNotOptimize so that the reads are not removed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/byte_reader.h"

namespace {

// A run of multi-byte LEB128 numbers, as .debug_info and .debug_line hold them.
void BM_ReadULEB128(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 4096; ++i) {
    // These three bytes decode to 0x65 + (0x0E << 7) + (0x26 << 14) = 624485.
    bytes.insert(bytes.end(), {0xE5, 0x8E, 0x26});
  }
  const quenmar::ByteReader reader(bytes);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
      std::uint32_t value = 0;
      pos = reader.ReadULEB128(value, pos);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadULEB128);

void BM_ReadU32BigEndian(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(1 << 16, 0x5A);
  const quenmar::ByteReader reader(bytes);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    // The bound keeps a read from starting with fewer than four bytes left.
    for (std::size_t pos = 0; pos + 4 <= bytes.size();) {
      std::uint32_t value = 0;
      pos = reader.ReadU32(value, pos);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadU32BigEndian);

}  // namespace
