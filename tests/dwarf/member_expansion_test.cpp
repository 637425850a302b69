// Structure expansions replayed from the unit's earlier ones must leave
// exactly what the plain member scan leaves: random C-like programs full of
// structure-typed symbols (nested, self-referencing, through typedefs,
// pointers, arrays, unions and unnamed members), some with damaged
// .debug_info bytes, are walked with and without the reuse and their symbol
// file, member file and messages compared.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dwarf/dwarf_codes.h"
#include "dwarf/passes.h"
#include "support/c_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Orders no compiler writes but the rules must take: a second type after the
// first has expanded a structure, for a variable and for a member.
enum OddAbbrev : std::uint32_t {
  kTwoTypeVariable = 100,  // variable: name, type, type, location block1
  kTwoTypeMember,          // member: name, type, type, data_member_location block1
};

void AddOddAbbrevs(AbbrevTable& table) {
  // Values passed to Entry must follow this attribute order: name, both references, then the
  // block.
  table.Add(kTwoTypeVariable, kTagVariable, false,
            {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtType, kFormRefAddr},
             {kAtLocation, kFormBlock1}});
  table.Add(kTwoTypeMember, kTagMember, false,
            {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtType, kFormRefAddr},
             {kAtDataMemberLocation, kFormBlock1}});
}

// Builds a whole program from one seed in the constructor, so a failing seed can be run again.
// Labels carry the unit's prefix, which keeps references within their own unit: structure 3 of the
// second unit is u1_s3.
class RandomProgram {
 public:
  explicit RandomProgram(std::uint32_t seed) : random_(seed) {
    AbbrevTable& abbrevs = AddCAbbrevs(dw);
    AddOddAbbrevs(abbrevs);
    const int units = Pick(1, 3);
    for (int u = 0; u < units; ++u) AddUnit(dw.AddUnit(abbrevs), "u" + std::to_string(u) + "_");
  }

  DwarfBuilder dw{true};

 private:
  // Both ends are included, so Pick(0, 6) has seven outcomes.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool OneIn(int n) { return Pick(1, n) == 1; }

  void AddUnit(DwarfUnit& unit, const std::string& prefix) {
    // Label and AnyType read prefix_ and structures_, so both are set before the first entry that
    // refers to a type. Members may name pointers or typedefs that AddDerivedTypes adds later,
    // which works because references go by label.
    prefix_ = prefix;
    structures_ = Pick(2, 7);
    unit.Entry(kCUnit, {Str(prefix + "t.c"), Num(0x1000), Num(0x9000)});
    unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, prefix + "int");
    unit.Entry(kCBaseType, {Str("char"), Num(1), Num(8)}, prefix + "char");
    for (int i = 0; i < structures_; ++i) AddStructure(unit, i);
    for (int i = 0; i < structures_; ++i) AddDerivedTypes(unit, i);
    const int globals = Pick(5, 30);
    for (int i = 0; i < globals; ++i) AddVariable(unit, "g" + std::to_string(i));
    const int functions = Pick(0, 3);
    for (int f = 0; f < functions; ++f) AddFunction(unit, f);
    unit.Null();
  }

  std::string Label(const char* kind, int i) const { return prefix_ + kind + std::to_string(i); }

  // Any type of the unit: base, structure, pointer, typedef, array, volatile.
  std::string AnyType() {
    const int i = Pick(0, structures_ - 1);
    // Two of the seven outcomes give a structure directly, twice the share of a pointer or a
    // typedef.
    switch (Pick(0, 6)) {
      case 0: return prefix_ + (OneIn(2) ? "int" : "char");
      case 1:
      case 2: return Label("s", i);
      case 3: return Label("p", i);
      case 4: return Label("t", i);
      case 5: return Label("a", i);
      default: return Label("v", i);
    }
  }

  // Members mostly refer to earlier structures; now and then to any, so
  // that self-reference and cycles occur.
  std::string MemberType(int structure) {
    // Structure 0 has no earlier one to pick. AnyType can return the structure itself or a later
    // one by value, which valid C could not contain.
    if (structure > 0 && OneIn(3)) return Label("s", Pick(0, structure - 1));
    return AnyType();
  }

  void AddStructure(DwarfUnit& unit, int i) {
    const std::string name = "S" + std::to_string(i);
    // Size and member offsets are drawn apart, so members may overlap or lie beyond the end.
    const int size = Pick(4, 120);
    // Unions, unnamed structures and named ones share the s label, so a reference does not depend
    // on which was drawn.
    switch (Pick(0, 3)) {
      case 0: unit.Entry(kCUnion, {Str(name), Num(size)}, Label("s", i)); break;
      case 1: unit.Entry(kCUnnamedStruct, {Num(size)}, Label("s", i)); break;
      default: unit.Entry(kCStruct, {Str(name), Num(size)}, Label("s", i)); break;
    }
    const int members = Pick(1, 12);
    for (int m = 0; m < members; ++m) {
      const auto offset = MemberOffset(static_cast<std::uint8_t>(Pick(0, 100)));
      if (OneIn(6)) {
        unit.Entry(kCUnnamedMember, {Ref(MemberType(i)), Block(offset)});
      } else if (OneIn(12)) {
        unit.Entry(kTwoTypeMember, {Str("w" + std::to_string(m)), Ref(MemberType(i)),
                                    Ref(AnyType()), Block(offset)});
      } else {
        unit.Entry(kCMember, {Str("m" + std::to_string(m)), Ref(MemberType(i)), Block(offset)});
      }
    }
    unit.Null();
  }

  void AddDerivedTypes(DwarfUnit& unit, int i) {
    // A pointer or array may refer to any type, even to itself, while the typedef and the volatile
    // type lead straight to structure i.
    unit.Entry(kCPointer, {Num(4), Ref(OneIn(4) ? AnyType() : Label("s", i))}, Label("p", i));
    unit.Entry(kCTypedef, {Str("T" + std::to_string(i)), Ref(Label("s", i))}, Label("t", i));
    unit.Entry(kCArray, {Ref(OneIn(3) ? AnyType() : Label("s", i))}, Label("a", i));
    // The array's child, with an element count from 1 to 9; Null then closes the array's children.
    unit.Entry(kCSubrangeCount, {Num(Pick(1, 9))});
    unit.Null();
    unit.Entry(kCVolatile, {Ref(Label("s", i))}, Label("v", i));
  }

  void AddVariable(DwarfUnit& unit, const std::string& name) {
    // Addresses run from 0x8000 to 0x8000 + 4 * 999 = 0x8F9C, and two variables may share one.
    const auto where = Block(AddrOp(dw, 0x8000 + 4 * static_cast<std::uint32_t>(Pick(0, 999))));
    const std::uint32_t external = OneIn(3) ? 0 : 1;
    if (OneIn(8)) {
      unit.Entry(kTwoTypeVariable, {Str(name), Ref(AnyType()), Ref(AnyType()), where});
    } else if (OneIn(4)) {
      unit.Entry(kCTypeFirstVariable, {Ref(AnyType()), Str(name), Num(external), where});
    } else {
      unit.Entry(kCVariable, {Str(name), Num(external), Ref(AnyType()), where});
    }
  }

  void AddFunction(DwarfUnit& unit, int f) {
    // Functions start 0x100 apart and are 0x80 long, so their ranges do not meet: function 1
    // covers 0x2100 to 0x2180.
    const std::uint32_t low = 0x2000 + 0x100 * static_cast<std::uint32_t>(f);
    unit.Entry(kCSubprogram, {Num(1), Str("f" + std::to_string(f)), Num(low), Num(low + 0x80)});
    const int locals = Pick(0, 6);
    for (int i = 0; i < locals; ++i) {
      // Parameters take this address; a local gets a random one in AddVariable.
      const auto where = Block(AddrOp(dw, 0x9000 + 4 * static_cast<std::uint32_t>(i)));
      if (OneIn(2)) {
        unit.Entry(kCParameter, {Str("p" + std::to_string(i)), Ref(AnyType()), where});
      } else {
        AddVariable(unit, "l" + std::to_string(i));
      }
    }
    unit.Null();
  }

  std::mt19937 random_;
  std::string prefix_;
  int structures_ = 0;
};

struct WalkOutput {
  std::string symbols;
  std::string members;
  std::string console;
  // Not compared between the walks; shows whether any reuse took place.
  std::size_t replays = 0;
};

WalkOutput Walk(const RandomProgram& program, const ConvertOptions& options, bool reuse,
                std::uint32_t damage_seed) {
  // A harness of its own for each walk, so that damage and stored expansions do not carry over to
  // the next one.
  WalkHarness harness(program.dw);
  harness.options = options;
  harness.UseSymbolWriter();
  harness.walk().reuse_expansions = reuse;
  if (damage_seed != 0) {
    // A few bytes of .debug_info changed at random.
    const elf::SectionHeader* info = harness.image().elf.Section(1);
    // A fresh generator from the same seed damages the plain and the reusing walk alike; different
    // bytes would make their outputs differ for reasons that have nothing to do with reuse. The
    // same byte can be hit twice.
    std::mt19937 random(damage_seed);
    for (int i = 0; i < 3; ++i) {
      const std::size_t at = info->sh_offset + random() % info->sh_size;
      harness.image_bytes()[at] = static_cast<std::uint8_t>(random());
    }
  }
  harness.Run();
  OutputFile member_file;
  member_file.CreateInMemory();
  // The member file is written from what the walk stored, so this comes after Run.
  GetDebugMemberAll(harness.walk().dwarf, member_file);
  return {harness.symbol_file.contents(), member_file.contents(), harness.console,
          harness.walk().expansions.replay_count()};
}

// 0 leaves the defaults; 1 to 3 each turn on a single option.
ConvertOptions OptionSet(int n) {
  ConvertOptions options;
  if (n == 1) options.globalize_statics = kOn;
  if (n == 2) options.no_local_structs = kOn;
  if (n == 3) options.no_locals = kOn;
  return options;
}

TEST(MemberExpansion, ReplayedExpansionsWriteWhatTheScanWrites) {
  std::size_t replays = 0;
  for (std::uint32_t seed = 1; seed <= 120; ++seed) {
    const RandomProgram program(seed);
    const ConvertOptions options = OptionSet(static_cast<int>(seed % 4));
    // Every third seed is damaged, and the option sets repeat every four. As 3 and 4 share no
    // factor, the 120 seeds meet each pairing of the two remainders ten times.
    const std::uint32_t damage = seed % 3 == 0 ? seed : 0;
    const WalkOutput plain = Walk(program, options, false, damage);
    const WalkOutput reused = Walk(program, options, true, damage);
    ASSERT_EQ(plain.symbols, reused.symbols) << "seed " << seed;
    ASSERT_EQ(plain.members, reused.members) << "seed " << seed;
    ASSERT_EQ(plain.console, reused.console) << "seed " << seed;
    // If the plain walk replayed too, the comparison would test the reuse against itself.
    EXPECT_EQ(plain.replays, 0u);
    replays += reused.replays;
  }
  // The programs repeat structure types often enough that replays happen.
  EXPECT_GT(replays, 100u);
}

}  // namespace
}  // namespace quenmar::dwarf
