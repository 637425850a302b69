/*
 * Times the reading side of the DWARF code on inputs built in memory: decoding attributes,
 * skipping them, looking up entries by offset, checking type references for cycles, and walking a
 * whole unit. Each benchmark prepares its data before the timed loop, so only the reader's work is
 * measured. Results go through DoNotOptimize or are checked after the loop, and item counts turn
 * the times of the first three into rates per attribute or lookup.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/run_context.h"
#include "dwarf/format/attribute_reader.h"
#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/walk/entry_index.h"

namespace {

using quenmar::ByteReader;
using namespace quenmar::dwarf;

// Low byte first, to match the little-endian readers below: 0x1234 becomes 34 12 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Attributes as a variable entry holds them: a name, a flag, a type
// reference, a location block and a LEB128 number.
struct VariableAttributes {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> forms;

  // Each round appends 28 bytes (14 for the name with its zero, 1, 4, 6 and 3) and five forms in
  // the same order. The values carry no tags, so bytes and forms must stay in step or every later
  // read starts at the wrong place.
  VariableAttributes() {
    for (int i = 0; i < 1024; ++i) {
      for (char c : std::string("counter_value")) bytes.push_back(static_cast<std::uint8_t>(c));
      bytes.push_back(0);
      bytes.push_back(1);
      PutU32(bytes, 0x1234);
      // The leading 5 is the block's length; the block itself is DW_OP_addr (0x03) and the
      // little-endian address 0x2000.
      bytes.insert(bytes.end(), {5, 0x03, 0x00, 0x20, 0x00, 0x00});
      // A three-byte ULEB128: 0x65 + (0x0E << 7) + (0x26 << 14) = 624485.
      bytes.insert(bytes.end(), {0xE5, 0x8E, 0x26});
      forms.insert(forms.end(), {kFormString, kFormFlag, kFormRefAddr, kFormBlock1, kFormUdata});
    }
  }
};

void BM_ReadAttribute(benchmark::State& state) {
  const VariableAttributes attributes;
  const std::vector<std::uint32_t>& forms = attributes.forms;
  const ByteReader reader(attributes.bytes, quenmar::kLittleEndianFlag);
  AttributeValue value;
  for (auto _ : state) {
    std::size_t pos = 0;
    for (std::uint32_t form : forms) {
      value.Clear();
      // The returned position is where the next attribute starts, so each read depends on the one
      // before.
      pos = ReadAttribute(reader, 4, form, value, pos);
    }
    benchmark::DoNotOptimize(pos);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * forms.size()));
}
BENCHMARK(BM_ReadAttribute);

// The same attributes stepped over, as the entry index pass does.
void BM_SkipAttribute(benchmark::State& state) {
  const VariableAttributes attributes;
  const ByteReader reader(attributes.bytes, quenmar::kLittleEndianFlag);
  for (auto _ : state) {
    std::size_t pos = 0;
    std::uint32_t form_read = 0;
    for (std::uint32_t form : attributes.forms) pos = SkipAttribute(reader, 4, form, pos, form_read);
    benchmark::DoNotOptimize(pos);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * attributes.forms.size()));
}
BENCHMARK(BM_SkipAttribute);

// 50,000 entries whose type targets form one chain: every lookup and the
// cycle check at the size where a linear search took minutes.
EntryIndex ChainIndex() {
  EntryIndex index;
  for (std::uint32_t i = 0; i < kMaxIndexedEntries; ++i) {
    // Offsets mimic a unit with an 11-byte header and 5-byte entries: entry 0 at 11 refers to 16,
    // entry 1 at 16 refers to 21. The last entry gets 0, which ends the chain without a cycle.
    const std::uint32_t offset = 11 + 5 * i;
    index.Add(offset, i + 1 < kMaxIndexedEntries ? offset + 5 : 0);
  }
  return index;
}

void BM_EntryIndexLookup(benchmark::State& state) {
  const EntryIndex index = ChainIndex();
  for (auto _ : state) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < index.size(); ++i) found += index.Lookup(index[i].offset) != 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMaxIndexedEntries));
}
BENCHMARK(BM_EntryIndexLookup);

void BM_TypeCycleCheck(benchmark::State& state) {
  const EntryIndex index = ChainIndex();
  for (auto _ : state) benchmark::DoNotOptimize(index.FirstCyclicEntry());
}
BENCHMARK(BM_TypeCycleCheck)->Unit(benchmark::kMillisecond);

// A whole unit of 49,999 entries: a typedef chain and a variable at its
// head, walked without trace (index, cycle check and conversion).
void BM_WalkChainUnit(benchmark::State& state) {
  std::vector<std::uint8_t> image(16, 0);
  const std::size_t info = image.size();
  PutU32(image, 0);  // unit_length, patched below
  image.insert(image.end(), {2, 0});
  PutU32(image, 0);
  image.push_back(4);
  const std::uint32_t entries = kMaxIndexedEntries - 1;
  image.insert(image.end(), {2, 'v', 0});
  PutU32(image, 14);  // the variable's type: the first typedef
  for (std::uint32_t i = 0; i + 1 < entries; ++i) {
    const std::uint32_t offset = static_cast<std::uint32_t>(image.size() - info);
    image.push_back(1);
    // A typedef takes 5 bytes, a code and a 4-byte reference, so offset + 5 is the next one. The
    // last typedef, at i = entries - 2, gets 0.
    PutU32(image, i + 2 < entries ? offset + 5 : 0);
  }
  // unit_length does not count its own 4 bytes, hence the - 4.
  const auto length = static_cast<std::uint32_t>(image.size() - info - 4);
  for (int i = 0; i < 4; ++i) image[info + i] = static_cast<std::uint8_t>(length >> (8 * i));
  const std::size_t abbrev = image.size();
  // Each declaration is a code, a tag, a children flag and attribute/form pairs closed by 0, 0;
  // the final 0 ends the table. Form 0x10 is DW_FORM_ref_addr, relative to the section, which here
  // equals the offset in the unit because the unit starts the section.
  image.insert(image.end(), {1, 0x16, 0, 0x49, 0x10, 0, 0,               // typedef: type
                             2, 0x34, 0, 0x03, 0x08, 0x49, 0x10, 0, 0,   // variable: name, type
                             0});

  quenmar::ConvertOptions options;
  std::string console;
  quenmar::MessageChannel channel(&console);
  quenmar::RunContext run(options, channel);
  const ByteReader reader(image, quenmar::kLittleEndianFlag);
  quenmar::elf::ElfFile elf;
  // Index 0 stays unused, as ELF reserves it; 1 and 2 are the info and abbreviation ranges of the
  // image.
  elf.sections.resize(3);
  elf.sections[1].sh_offset = static_cast<std::uint32_t>(info);
  elf.sections[1].sh_size = static_cast<std::uint32_t>(abbrev - info);
  elf.sections[2].sh_offset = static_cast<std::uint32_t>(abbrev);
  elf.sections[2].sh_size = static_cast<std::uint32_t>(image.size() - abbrev);
  elf.dwarf.debug_info = 1;
  elf.dwarf.debug_abbrev = 2;
  quenmar::elf::ElfSymbolTable symbols;
  DwarfInputs inputs(reader, elf, symbols);
  ReadDwarfInputs(inputs);
  DwarfRun dwarf{run, inputs, MemberStore(nullptr, 0)};
  quenmar::OutputFile file;
  file.CreateInMemory();
  auto walk = std::make_unique<DebugInfoWalk>(dwarf, file);
  walk->emit = [](DebugInfoWalk&) { return 1; };
  for (auto _ : state) {
    // Keeps message text from piling up in the string over the iterations.
    console.clear();
    WalkDebugInfo(*walk);
  }
  // A walk that gave up early would look fast, so the run is reported as an error unless the index
  // holds the variable and all typedefs.
  if (walk->index.size() != entries) state.SkipWithError("the unit was not indexed whole");
}
BENCHMARK(BM_WalkChainUnit)->Unit(benchmark::kMillisecond);

}  // namespace
