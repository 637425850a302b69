// The member store's fill limit: once a symbol's member list takes the store
// to 150,000 records, the walk posts one message, ends the unit, and its rules
// act as if -x and -z were on, so later units still write their symbols but
// store no more members. The run's switches themselves do not change.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dwarf/walk/debug_info_walk.h"
#include "support/c_abbrevs.h"
#include "support/record_parser.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

constexpr int kLargeMembers = 8190;  // working records 1..8190 of one symbol
constexpr int kLargeStructures = 19; // 19 x 8190 = 155,610: the 19th crosses 150,000
constexpr int kStoreAtLimit = kLargeMembers * kLargeStructures;

// One unit per large structure (distinct tag names keep their lists apart),
// each with a global of it; the unit that crosses the limit goes on with
// an int global, and two more units follow with a small structure.
DwarfBuilder LimitProgram() {
  DwarfBuilder dw(true);
  const AbbrevTable& abbrevs = AddCAbbrevs(dw);
  for (int k = 0; k < kLargeStructures + 2; ++k) {
    const std::string n = std::to_string(k);
    DwarfUnit& unit = dw.AddUnit(abbrevs);
    unit.Entry(kCUnit, {Str("u" + n + ".c"), Num(0x1000), Num(0x2000)});
    unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int" + n);
    const bool large = k < kLargeStructures;
    unit.Entry(kCStruct, {Str("S" + n), Num(large ? 4 : 8)}, "S" + n);
    for (int m = 0; m < (large ? kLargeMembers : 2); ++m) {
      unit.Entry(kCMember, {Str("m"), Ref("int" + n), Block(MemberOffset(large ? 0 : 4 * m))});
    }
    unit.Null();
    unit.Entry(kCVariable,
               {Str("v" + n), Num(1), Ref("S" + n), Block(AddrOp(dw, 0x1000 + 0x10 * k))});
    unit.Entry(kCVariable,
               {Str("i" + n), Num(1), Ref("int" + n), Block(AddrOp(dw, 0x8000 + 0x10 * k))});
    unit.Null();
  }
  return dw;
}

TEST(MemberLimit, StoreStopsGrowingAtTheLimitAndLaterUnitsGoOn) {
  const DwarfBuilder dw = LimitProgram();
  WalkHarness h(dw);
  h.UseSymbolWriter();
  h.Run();

  const std::size_t message = h.console.find("Struct MemberSize[155610] limit over!!\n");
  ASSERT_NE(message, std::string::npos) << h.console;
  EXPECT_EQ(h.console.rfind("limit over"), h.console.find("limit over")) << "one message";
  EXPECT_EQ(h.walk().dwarf.members.count(), static_cast<std::size_t>(kStoreAtLimit));
  EXPECT_EQ(h.walk().dwarf.members.run_count(), static_cast<std::size_t>(kLargeStructures));
  EXPECT_TRUE(h.walk().state.member_limit_reached);
  EXPECT_TRUE(MembersOff(h.options, h.walk().state));
  EXPECT_FALSE(MembersStillStored(h.options, h.walk().state));
  EXPECT_EQ(h.options.no_local_structs, kOff);
  EXPECT_EQ(h.options.no_members, kOff);

  const RecordFile symbols = ParseRecordFile(h.symbol_file.contents());
  EXPECT_TRUE(symbols.errors.empty()) << symbols.errors.front();
  std::map<std::string, const ParsedRecord*> by_name;
  for (const ParsedRecord& r : symbols.records) by_name[r.fields.at("name")] = &r;

  // Before the limit: every large list stored whole, one after the other.
  for (int k = 0; k < kLargeStructures; ++k) {
    const std::string name = "v" + std::to_string(k);
    ASSERT_TRUE(by_name.count(name)) << name;
    EXPECT_EQ(by_name[name]->Number("mebtop"), k * kLargeMembers);
    EXPECT_EQ(by_name[name]->Number("mebend"), (k + 1) * kLargeMembers - 1);
  }
  // The rest of the unit that reached the limit is skipped.
  EXPECT_FALSE(by_name.count("i" + std::to_string(kLargeStructures - 1)));
  EXPECT_TRUE(by_name.count("i" + std::to_string(kLargeStructures - 2)));
  // Later units write their symbols; their structures stage no members.
  for (int k = kLargeStructures; k < kLargeStructures + 2; ++k) {
    const std::string n = std::to_string(k);
    ASSERT_TRUE(by_name.count("v" + n)) << "v" + n;
    EXPECT_EQ(by_name["v" + n]->Number("mebtop"), kStoreAtLimit);
    EXPECT_EQ(by_name["v" + n]->Number("mebend"), kStoreAtLimit - 1);
    EXPECT_TRUE(by_name.count("i" + n)) << "i" + n;
  }
}

// Helper threads convert later units with members stored; from the unit
// that reaches the limit on, the walk converts them again itself.
TEST(MemberLimit, HelperWalkWritesWhatThePlainWalkWrites) {
  const DwarfBuilder dw = LimitProgram();
  WalkHarness plain(dw);
  plain.UseSymbolWriter();
  plain.Run();
  for (const std::size_t helpers : {1u, 3u}) {
    WalkHarness helped(dw);
    helped.UseSymbolWriter();
    helped.RunWithHelpers(helpers, [] { return std::uint32_t{1000}; });

    EXPECT_EQ(helped.console, plain.console) << helpers << " helpers";
    EXPECT_TRUE(helped.symbol_file.contents() == plain.symbol_file.contents())
        << helpers << " helpers";
    EXPECT_EQ(helped.walk().dwarf.members.count(), plain.walk().dwarf.members.count());
    EXPECT_TRUE(helped.walk().state.member_limit_reached);
    EXPECT_EQ(helped.options.no_members, kOff);
  }
}

}  // namespace
}  // namespace quenmar::dwarf
