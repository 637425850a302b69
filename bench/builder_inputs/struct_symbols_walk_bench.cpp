// The debug-information walk over thousands of global variables of one large
// structure, with the real symbol writer and member store: every symbol
// expands the structure again and then finds its member list already stored.
#include <benchmark/benchmark.h>

#include <string>

#include "support/c_abbrevs.h"
#include "support/walk_harness.h"

namespace {

using namespace quenmar::testing;

// Times a walk over one generated unit in which many variables share a single structure type.
// SharedStructProgram writes the entries once, and each iteration runs a new harness over that
// same program. After the loop, the number of stored members tells whether the variables shared
// one list.
DwarfBuilder SharedStructProgram(int variables, int members) {
  DwarfBuilder dw(true);
  const AbbrevTable& abbrevs = AddCAbbrevs(dw);
  DwarfUnit& unit = dw.AddUnit(abbrevs);
  unit.Entry(kCUnit, {Str("big.c"), Num(0x1000), Num(0x2000)});
  unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  unit.Entry(kCStruct, {Str("Big"), Num(128)}, "Big");
  for (int m = 0; m < members; ++m) {
    // Offsets repeat every 32 members: m = 33 gives 4 * 1 = 4. The largest is 124, which fits the
    // one-byte cast and stays inside the 128-byte structure.
    unit.Entry(kCMember, {Str("m" + std::to_string(m)), Ref("int"),
                          Block(MemberOffset(static_cast<std::uint8_t>(4 * (m % 32))))});
  }
  unit.Null();
  for (int v = 0; v < variables; ++v) {
    unit.Entry(kCVariable, {Str("v" + std::to_string(v)), Num(1), Ref("Big"),
                            Block(AddrOp(dw, 0x10000 + 0x80 * static_cast<std::uint32_t>(v)))});
  }
  unit.Null();
  return dw;
}

void BM_WalkSharedStructSymbols(benchmark::State& state) {
  const int variables = static_cast<int>(state.range(0));
  const int members = static_cast<int>(state.range(1));
  const DwarfBuilder dw = SharedStructProgram(variables, members);
  std::size_t stored = 0;
  for (auto _ : state) {
    // Building the harness and its symbol writer is set-up, so it stays out of the measured time.
    state.PauseTiming();
    WalkHarness h(dw);
    h.UseSymbolWriter();
    state.ResumeTiming();
    h.Run();
    stored = h.walk().dwarf.members.count();
    benchmark::DoNotOptimize(h.symbol_file.contents().size());
  }
  // With 2000 variables and 500 members, one shared list leaves 500 stored members, while a copy
  // per variable would leave 1,000,000.
  if (stored != static_cast<std::size_t>(members)) state.SkipWithError("member list not shared");
  state.SetItemsProcessed(state.iterations() * variables);
}
BENCHMARK(BM_WalkSharedStructSymbols)->Args({2000, 500})->Unit(benchmark::kMillisecond);

}  // namespace
