/*
 * Measures the in-memory SYSROF conversion of one very large line record. LargeLineRecordImage
 * builds the plain record data, then cuts it into pieces that AppendFragment frames with type,
 * length and checksum. The timed loop converts that one image repeatedly, with a new converter and
 * new outputs each time.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "sysrof/sysrof_converter.h"

namespace {

// The length byte also counts the type, itself and the checksum, so size may be at most 252. The
// checksum brings the sum of all bytes to 0xFF modulo 256: type 0xB8 with the single data byte
// 0x05 gives 184 + 4 + 5 = 193, so 62 is appended.
void AppendFragment(std::vector<std::uint8_t>& image, std::uint8_t type_byte,
                    const std::uint8_t* data, std::size_t size) {
  unsigned sum = type_byte + static_cast<unsigned>(size + 3);
  image.push_back(type_byte);
  image.push_back(static_cast<std::uint8_t>(size + 3));
  for (std::size_t i = 0; i < size; ++i) {
    image.push_back(data[i]);
    sum += data[i];
  }
  image.push_back(static_cast<std::uint8_t>(0xFF - sum % 256));
}

// A line record as large as real assembler output writes: 16,384 entries,
// 262,146 data bytes in fragments of 252.
std::vector<std::uint8_t> LargeLineRecordImage() {
  std::vector<std::uint8_t> data = {0x40, 0x00};
  for (unsigned i = 0; i < 16384; ++i) {
    const std::uint32_t offset = i * 16;
    // Numbers are stored high byte first: entry 300 has 01 2C in bytes 2 and 3, and its offset
    // 4800 as 00 00 12 C0 in bytes 6 to 9.
    const std::uint8_t entry[16] = {0, 0, static_cast<std::uint8_t>(i >> 8),
                                    static_cast<std::uint8_t>(i), 0, 0,
                                    static_cast<std::uint8_t>(offset >> 24),
                                    static_cast<std::uint8_t>(offset >> 16),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(offset), 0, 0, 0, 0, 0, 0};
    data.insert(data.end(), entry, entry + 16);
  }
  std::vector<std::uint8_t> image;
  for (std::size_t pos = 0; pos < data.size(); pos += 252) {
    // 1040 full pieces leave 66 bytes for the last one, the only one typed 0xB8.
    const std::size_t size = std::min<std::size_t>(252, data.size() - pos);
    AppendFragment(image, pos + size == data.size() ? 0xB8 : 0x00, data.data() + pos, size);
  }
  return image;
}

void BM_ConvertLargeLineRecord(benchmark::State& state) {
  const std::vector<std::uint8_t> image = LargeLineRecordImage();
  const quenmar::ByteReader reader(image);
  quenmar::ConvertOptions options;
  std::string console;
  quenmar::MessageChannel channel(&console);
  for (auto _ : state) {
    quenmar::RunContext run(options, channel);
    quenmar::OutputFile line_work, symbols;
    line_work.CreateInMemory();
    symbols.CreateInMemory();
    quenmar::sysrof::SysrofConverter converter(run, reader);
    benchmark::DoNotOptimize(converter.Convert(line_work, symbols));
    benchmark::DoNotOptimize(line_work.contents().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ConvertLargeLineRecord);

}  // namespace
