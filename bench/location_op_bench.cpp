/*
 * Measures how fast DecodeLocationOp walks a buffer of DWARF location operations.
 * TypicalOperations builds the buffer once, before the timed loop, and DecodeAll decodes it from
 * start to end in each iteration. The SH and the extended benchmark read the same bytes, so their
 * rates can be compared.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/location/location.h"

namespace {

using quenmar::dwarf::TargetFamily;

// A mix of the operations compilers put in location lists and blocks:
// registers, based registers with LEB128 offsets, frame offsets, pieces,
// DW_OP_regx and DW_OP_addr.
std::vector<std::uint8_t> TypicalOperations() {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 1024; ++i) {
    bytes.insert(bytes.end(), {0x5E, 0x7F, 0x7C, 0x91, 0xF0, 0x7E, 0x52, 0x93, 0x02,
                               0x90, 0x05, 0x03, 0x00, 0x00, 0xFF, 0x12});
  }
  return bytes;
}

void DecodeAll(benchmark::State& state, TargetFamily target) {
  const std::vector<std::uint8_t> bytes = TypicalOperations();
  const quenmar::ByteReader reader(bytes);
  std::string text;
  text.reserve(256);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    // DecodeLocationOp returns where the next operation starts; the walk ends only because that
    // lies past the current position.
    for (std::size_t pos = 0; pos < bytes.size();) {
      quenmar::dwarf::LocationOp op;
      pos = quenmar::dwarf::DecodeLocationOp(reader, pos, 4, target, op, &text);
      // Summing opcode and text length keeps both results of the decoding in use.
      sum += op.op + text.size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodeLocationOpSh(benchmark::State& state) { DecodeAll(state, TargetFamily::kSh); }
BENCHMARK(BM_DecodeLocationOpSh);

void BM_DecodeLocationOpExtended(benchmark::State& state) {
  DecodeAll(state, TargetFamily::kExtended);
}
BENCHMARK(BM_DecodeLocationOpExtended);

}  // namespace
