#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/byte_reader.h"
#include "common/message_channel.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/symbols/member_store.h"
#include "dwarf/passes.h"
#include "dwarf/symbols/symbol_state.h"
#include "elf/elf_file.h"
#include "elf/symbol_table.h"
#include "platform/scratch_store.h"

namespace {

using quenmar::kIdentMember;
using quenmar::dwarf::MemberStore;
using quenmar::dwarf::SymbolState;

// Working records 1..members of one structure variable; `variant` changes
// only the last member, the worst case for a record-by-record comparison.
void StageStructure(SymbolState& state, std::size_t members, std::uint32_t variant) {
  state.first_member_struct = "Big";
  for (std::size_t i = 1; i <= members; ++i) {
    auto& r = state.table[i];
    r.ident = kIdentMember;
    r.entry = 0x80;
    r.nest = 1;
    r.name = "member_" + std::to_string(i);
    r.typen = "int";
    r.location = static_cast<std::uint32_t>(4 * (i - 1));
    r.one_byte = 4;
    r.total_byte = 4;
  }
  state.table[members].bit_off = variant;
  state.highest_used = members;
}

// Links the member list of the staged symbol; record 0 takes its range.
void Link(MemberStore& store, SymbolState& state) {
  quenmar::dwarf::MemberSpan range{state.table[0].mebtop, state.table[0].mebend};
  store.LinkMemberList(MemberStore::ListOf(state), range);
  state.table[0].mebtop = range.top;
  state.table[0].mebend = range.end;
}

struct StoreFixture {
  quenmar::platform::ScratchStore scratch;
  std::unique_ptr<MemberStore> store;
  std::unique_ptr<SymbolState> state = std::make_unique<SymbolState>();
  StoreFixture() {
    scratch.Create(quenmar::dwarf::kMemberStoreBytes);
    store = std::make_unique<MemberStore>(scratch.base(), scratch.size());
  }
};

// Thousands of variables of one large structure: every symbol after the
// first finds the stored list.
void BM_LinkSameStructure(benchmark::State& bench) {
  const auto members = static_cast<std::size_t>(bench.range(0));
  StoreFixture f;
  StageStructure(*f.state, members, 0);
  Link(*f.store, *f.state);
  for (auto _ : bench) {
    Link(*f.store, *f.state);
    benchmark::DoNotOptimize(f.state->table[0].mebtop);
  }
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_LinkSameStructure)->Arg(100)->Arg(1000)->Arg(8191);

// Many stored lists of one length that differ only in their last record:
// finding the last one stored must not compare all the others.
void BM_LinkAmongSimilarLists(benchmark::State& bench) {
  const auto lists = static_cast<std::uint32_t>(bench.range(0));
  constexpr std::size_t kMembers = 100;
  StoreFixture f;
  for (std::uint32_t v = 0; v < lists; ++v) {
    StageStructure(*f.state, kMembers, v);
    Link(*f.store, *f.state);
  }
  for (auto _ : bench) {
    Link(*f.store, *f.state);
    benchmark::DoNotOptimize(f.state->table[0].mebtop);
  }
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_LinkAmongSimilarLists)->Arg(10)->Arg(100)->Arg(1400);

}  // namespace

namespace {

// A full-size member file whose lists each end in a STRUCT2P member that
// points back at its own structure: linking every one of them must not search
// the store.
void BM_WriteMemberFileWithBackLinks(benchmark::State& bench) {
  using namespace quenmar;
  const auto lists = static_cast<std::uint32_t>(bench.range(0));
  constexpr std::size_t kMembers = 50;
  for (auto _ : bench) {
    bench.PauseTiming();
    ConvertOptions options;
    std::string console;
    MessageChannel channel(&console);
    RunContext run(options, channel);
    ByteReader reader;
    elf::ElfFile elf;
    elf::ElfSymbolTable symbols;
    platform::ScratchStore scratch;
    scratch.Create(dwarf::kMemberStoreBytes);
    dwarf::DwarfInputs inputs(reader, elf, symbols);
    dwarf::DwarfRun dwarf{run, inputs, dwarf::MemberStore(scratch.base(), scratch.size())};
    auto state = std::make_unique<dwarf::SymbolState>();
    for (std::uint32_t v = 0; v < lists; ++v) {
      StageStructure(*state, kMembers, v);
      for (std::size_t i = 1; i <= kMembers; ++i) state->table[i].entry = 0x1000 + v;
      auto& back = state->table[kMembers];
      back.kind = quenmar::kKindPointer | quenmar::kKindStruct | quenmar::kKindStruct2P;
      back.entry2 = v % 2 == 0 ? 0x1000 + v : 0x1000;
      Link(dwarf.members, *state);
    }
    OutputFile file;
    file.CreateInMemory();
    bench.ResumeTiming();
    dwarf::GetDebugMemberAll(dwarf, file);
    benchmark::DoNotOptimize(file.contents().size());
  }
  bench.SetItemsProcessed(bench.iterations() * lists * kMembers);
}
BENCHMARK(BM_WriteMemberFileWithBackLinks)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
