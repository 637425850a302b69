// The walk with helper threads converting units ahead must write exactly
// what the plain walk writes: random C-like programs of many units (more
// than the helpers' window), some with damaged .debug_info bytes, some
// running over the time budget in every unit, are walked with no helper,
// one and several, and their symbol file, member file and messages
// compared. Which thread converts which unit changes from run to run; the
// output may not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dwarf/parallel/units_ahead.h"
#include "support/random_c_program.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

struct WalkCase {
  ConvertOptions options;
  std::uint32_t damage_seed = 0;  // 0: the bytes as built
  std::uint32_t tick_step = 0;    // how far each clock reading moves
};

WalkFiles Walk(const DwarfBuilder& program, const WalkCase& c, std::size_t helpers) {
  WalkHarness harness(program);
  harness.options = c.options;
  harness.tick_step = c.tick_step;
  harness.UseSymbolWriter();
  if (c.damage_seed != 0) harness.DamageDebugInfo(c.damage_seed);
  if (helpers > 0) {
    // Each helper's own tick count, moving as the harness's does.
    harness.RunWithHelpers(helpers, [now = std::uint32_t{1000}, step = c.tick_step]() mutable {
      const std::uint32_t reading = now;
      now += step;
      return reading;
    });
  } else {
    harness.Run();
  }
  return harness.Files();
}

WalkCase CaseFor(std::uint32_t seed) {
  WalkCase c;
  switch (seed % 5) {
    case 1: c.options.globalize_statics = kOn; break;
    case 2: c.options.no_local_structs = kOn; break;
    case 3: c.options.no_locals = kOn; c.options.entry_lines = kOn; break;
    case 4: c.options.no_local_structs = kOn; c.options.no_members = kOn; break;
    default: break;
  }
  if (seed % 3 == 0) c.damage_seed = seed;
  if (seed % 7 == 0) c.tick_step = 6000;  // every unit runs over its time budget
  return c;
}

// Seeds 1 to `last` of programs of `shape`, walked without helpers and
// with one to five (the seed picks how many): the files and messages are
// the same.
void ExpectHelperWalkAgrees(const RandomCProgram::Shape& shape, std::uint32_t last) {
  for (std::uint32_t seed = 1; seed <= last; ++seed) {
    const RandomCProgram program(seed, shape);
    const WalkCase c = CaseFor(seed);
    const std::size_t helpers = 1 + seed % 5;
    const WalkFiles plain = Walk(program.dw, c, 0);
    const WalkFiles helped = Walk(program.dw, c, helpers);
    ASSERT_EQ(plain.symbols, helped.symbols) << "seed " << seed << ", " << helpers << " helpers";
    ASSERT_EQ(plain.members, helped.members) << "seed " << seed << ", " << helpers << " helpers";
    ASSERT_EQ(plain.console, helped.console) << "seed " << seed << ", " << helpers << " helpers";
  }
}

TEST(UnitsAhead, HelperWalkWritesWhatThePlainWalkWrites) {
  ExpectHelperWalkAgrees(RandomCProgram::Shape{66, 90, true}, 14);
}

TEST(UnitsAhead, HelperWalkOfCppUnitsWritesWhatThePlainWalkWrites) {
  RandomCProgram::Shape shape{66, 90, true};
  shape.cpp = true;
  ExpectHelperWalkAgrees(shape, 5);
}

TEST(UnitsAhead, UnitsFollowTheLengthChain) {
  const RandomCProgram program(3, RandomCProgram::Shape{25, 25, false});
  WalkHarness harness(program.dw);
  ASSERT_TRUE(StartDebugInfo(harness.walk()));
  const ByteReader& reader = harness.walk().reader();
  const std::vector<ChainUnit> units =
      ReadUnitChain(reader, harness.elf(), LaterSectionsOf(reader, harness.elf())).units;
  ASSERT_EQ(units.size(), 25u);
  EXPECT_EQ(units.front().header.offset, harness.walk().section_start);
  for (std::size_t u = 1; u < units.size(); ++u) {
    const std::size_t before = units[u - 1].header.offset;
    EXPECT_EQ(units[u].header.offset, before + reader.U32At(before) + 4);
  }
}

}  // namespace
}  // namespace quenmar::dwarf
