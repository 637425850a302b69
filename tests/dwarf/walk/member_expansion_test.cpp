// Structure expansions replayed from the unit's earlier ones must leave
// exactly what the plain member scan leaves, at the symbol and after a
// member record alike: random C-like programs full of structure-typed
// symbols (nested, self-referencing, through typedefs, pointers, arrays,
// unions and unnamed members), some with damaged .debug_info bytes, are
// walked with and without the reuse and their symbol file, member file
// (with the entry lines, which show the entries' offsets) and messages
// compared.
#include <gtest/gtest.h>

#include <string>

#include "support/random_c_program.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

struct WalkOutput {
  WalkFiles files;
  std::size_t replays = 0;
  std::size_t nested_replays = 0;
};

WalkOutput Walk(const RandomCProgram& program, const ConvertOptions& options, bool reuse,
                std::uint32_t damage_seed) {
  WalkHarness harness(program.dw);
  harness.options = options;
  harness.UseSymbolWriter();
  harness.walk().reuse_expansions = reuse;
  if (damage_seed != 0) harness.DamageDebugInfo(damage_seed);
  harness.Run();
  const ExpansionMemo& memo = harness.walk().expansions;
  return {harness.Files(), memo.replay_count(), memo.nested_replay_count()};
}

ConvertOptions OptionSet(int n) {
  ConvertOptions options;
  if (n == 1) options.globalize_statics = kOn;
  if (n == 2) options.no_local_structs = kOn;
  if (n == 3) options.no_locals = kOn;
  if (n == 4) options.entry_lines = kOn;
  return options;
}

TEST(MemberExpansion, ReplayedExpansionsWriteWhatTheScanWrites) {
  std::size_t replays = 0;
  std::size_t nested_replays = 0;
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    const RandomCProgram program(seed);
    const ConvertOptions options = OptionSet(static_cast<int>(seed % 5));
    const std::uint32_t damage = seed % 3 == 0 ? seed : 0;
    const WalkOutput plain = Walk(program, options, false, damage);
    const WalkOutput reused = Walk(program, options, true, damage);
    ASSERT_EQ(plain.files.symbols, reused.files.symbols) << "seed " << seed;
    ASSERT_EQ(plain.files.members, reused.files.members) << "seed " << seed;
    ASSERT_EQ(plain.files.console, reused.files.console) << "seed " << seed;
    EXPECT_EQ(plain.replays, 0u);
    replays += reused.replays;
    nested_replays += reused.nested_replays;
  }
  // The programs repeat structure types often enough that replays happen,
  // also of structures inside structures.
  EXPECT_GT(replays, 100u);
  EXPECT_GT(nested_replays, 100u);
}

// The same over GCC C++ units: classes with bases, types and functions
// declared among the members (the scan of direct members), anonymous members
// (their fields listed in the enclosing structure), references, namespaces.
TEST(MemberExpansion, ReplayedExpansionsOfCppUnitsWriteWhatTheScanWrites) {
  std::size_t replays = 0;
  std::size_t nested_replays = 0;
  RandomCProgram::Shape shape;
  shape.cpp = true;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    const RandomCProgram program(seed, shape);
    const ConvertOptions options = OptionSet(static_cast<int>(seed % 5));
    const std::uint32_t damage = seed % 3 == 0 ? seed : 0;
    const WalkOutput plain = Walk(program, options, false, damage);
    const WalkOutput reused = Walk(program, options, true, damage);
    ASSERT_EQ(plain.files.symbols, reused.files.symbols) << "seed " << seed;
    ASSERT_EQ(plain.files.members, reused.files.members) << "seed " << seed;
    ASSERT_EQ(plain.files.console, reused.files.console) << "seed " << seed;
    replays += reused.replays;
    nested_replays += reused.nested_replays;
  }
  EXPECT_GT(replays, 100u);
  EXPECT_GT(nested_replays, 100u);
}

}  // namespace
}  // namespace quenmar::dwarf
