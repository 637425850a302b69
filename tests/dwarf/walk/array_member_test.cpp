// A structure member that is an array of structures is followed directly by
// the element structure's members; the next member of the outer structure
// comes after them, not over the element's first member, and the array's
// member range points at the element's members. The member file
// (tests/golden/arrays_of_structures.MEB) was checked by hand against the
// member rules; the helper walk writes the same bytes as the plain walk.
#include <gtest/gtest.h>

#include <string>

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "support/c_abbrevs.h"
#include "support/golden_files.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// A member as the vendor compilers write it: its place before its type.
constexpr std::uint32_t kVendorMember = 100;

// A unit "t.c" with the C abbreviations, the vendor member and
// struct P { int x; int y; }.
DwarfUnit& UnitWithStructureP(DwarfBuilder& dw) {
  AbbrevTable& abbrevs = AddCAbbrevs(dw);
  abbrevs.Add(kVendorMember, dwarf::kTagMember, false,
              {{dwarf::kAtName, dwarf::kFormString},
               {dwarf::kAtDataMemberLocation, dwarf::kFormBlock1},
               {dwarf::kAtType, dwarf::kFormRefAddr}});
  DwarfUnit& unit = dw.AddUnit(abbrevs);
  unit.Entry(kCUnit, {Str("t.c"), Num(0x1000), Num(0x2000)});
  unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  unit.Entry(kCStruct, {Str("P"), Num(8)}, "P");
  unit.Entry(kVendorMember, {Str("x"), Block(MemberOffset(0)), Ref("int")});
  unit.Entry(kVendorMember, {Str("y"), Block(MemberOffset(4)), Ref("int")});
  unit.Null();
  return unit;
}

// struct P { int x; int y; };
// struct A { struct P arr[3]; int last; } a;
// struct Q { struct A inner[2]; int tail; } q;
DwarfBuilder ArraysOfStructures() {
  DwarfBuilder dw(true);
  DwarfUnit& unit = UnitWithStructureP(dw);
  unit.Entry(kCArray, {Ref("P")}, "P3");
  unit.Entry(kCSubrangeCount, {Num(3)});
  unit.Null();
  unit.Entry(kCStruct, {Str("A"), Num(28)}, "A");
  unit.Entry(kVendorMember, {Str("arr"), Block(MemberOffset(0)), Ref("P3")});
  unit.Entry(kVendorMember, {Str("last"), Block(MemberOffset(24)), Ref("int")});
  unit.Null();
  unit.Entry(kCArray, {Ref("A")}, "A2");
  unit.Entry(kCSubrangeCount, {Num(2)});
  unit.Null();
  unit.Entry(kCStruct, {Str("Q"), Num(60)}, "Q");
  unit.Entry(kVendorMember, {Str("inner"), Block(MemberOffset(0)), Ref("A2")});
  unit.Entry(kVendorMember, {Str("tail"), Block(MemberOffset(56)), Ref("int")});
  unit.Null();
  unit.Entry(kCVariable, {Str("a"), Num(1), Ref("A"), Block(AddrOp(dw, 0x100))});
  unit.Entry(kCVariable, {Str("q"), Num(1), Ref("Q"), Block(AddrOp(dw, 0x200))});
  unit.Null();
  return dw;
}

// struct P { int x; int y; };
// struct V { volatile struct P p; int after; } v;
DwarfBuilder VolatileStructure() {
  DwarfBuilder dw(true);
  DwarfUnit& unit = UnitWithStructureP(dw);
  unit.Entry(kCVolatile, {Ref("P")}, "volatile P");
  unit.Entry(kCStruct, {Str("V"), Num(12)}, "V");
  unit.Entry(kVendorMember, {Str("p"), Block(MemberOffset(0)), Ref("volatile P")});
  unit.Entry(kVendorMember, {Str("after"), Block(MemberOffset(8)), Ref("int")});
  unit.Null();
  unit.Entry(kCVariable, {Str("v"), Num(1), Ref("V"), Block(AddrOp(dw, 0x100))});
  unit.Null();
  return dw;
}

WalkFiles Walk(const DwarfBuilder& dw, bool with_helper) {
  WalkHarness harness(dw);
  harness.UseSymbolWriter();
  if (with_helper) {
    harness.RunWithHelpers(1, [now = std::uint32_t{1000}]() { return now; });
  } else {
    harness.Run();
  }
  return harness.Files();
}

TEST(ArrayMember, ArrayOfStructuresKeepsTheMembersAroundIt) {
  const DwarfBuilder dw = ArraysOfStructures();
  const WalkFiles plain = Walk(dw, false);
  ExpectGoldenFile(plain.members, "arrays_of_structures.MEB");
  const WalkFiles helped = Walk(dw, true);
  EXPECT_EQ(helped.members, plain.members);
  EXPECT_EQ(helped.symbols, plain.symbols);
}

// A volatile structure member is followed by its structure's members in the
// same way; the next member comes after them.
TEST(ArrayMember, VolatileStructureKeepsTheMembersAroundIt) {
  const DwarfBuilder dw = VolatileStructure();
  const WalkFiles plain = Walk(dw, false);
  ExpectGoldenFile(plain.members, "volatile_structure.MEB");
  EXPECT_EQ(Walk(dw, true).members, plain.members);
}

}  // namespace
}  // namespace quenmar::dwarf
