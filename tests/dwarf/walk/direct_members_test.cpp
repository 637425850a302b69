// Anonymous members in GCC and LLVM units (C11, and C++): the members of an
// anonymous structure or union are the enclosing structure's, each at the
// anonymous member's offset plus its own, at every depth and for bit fields
// in either DWARF form. Only a member without a name whose type is a
// structure or union is one: a named member of an unnamed structure type
// or of an array of them stays a member as it is, and a member without a
// name of any other type is left out.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "dwarf/format/dwarf_codes.h"
#include "support/c_abbrevs.h"
#include "support/cpp_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Member shapes GCC writes that the C table lacks (codes clear of both tables).
enum MemberShape : std::uint32_t {
  kUnplacedMember = 100,    // member: name, type (a union's member)
  kUnplacedUnnamedMember,   // member: type (an anonymous member of a union)
  kConstantUnnamedMember,   // member: type, data_member_location data1
  kBitMember,               // member: name, type, byte_size, bit_size, bit_offset, location block1
  kDataBitMember,           // member: name, type, byte_size, bit_size, data_bit_offset data1
};

void AddMemberShapes(AbbrevTable& t) {
  t.Add(kUnplacedMember, kTagMember, false, {{kAtName, kFormString}, {kAtType, kFormRefAddr}});
  t.Add(kUnplacedUnnamedMember, kTagMember, false, {{kAtType, kFormRefAddr}});
  t.Add(kConstantUnnamedMember, kTagMember, false,
        {{kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormData1}});
  t.Add(kBitMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtByteSize, kFormData1},
         {kAtBitSize, kFormData1}, {kAtBitOffset, kFormData1},
         {kAtDataMemberLocation, kFormBlock1}});
  t.Add(kDataBitMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtByteSize, kFormData1},
         {kAtBitSize, kFormData1}, {kAtDataBitOffset, kFormData1}});
}

// A GCC C unit holding int and char.
struct CProgram {
  explicit CProgram(bool big_endian)
      : dw(big_endian), abbrevs(AddCAbbrevs(dw)), unit(dw.AddUnit(abbrevs, 4)) {
    AddCppAbbrevs(abbrevs);
    AddMemberShapes(abbrevs);
    unit.Entry(kCppUnit, {Str("GNU C11 12.2.0 -g"), Str("a.c"), Num(0x1000), Num(0x2000)});
    unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
    unit.Entry(kCBaseType, {Str("char"), Num(1), Num(8)}, "char");
  }
  void Member(const std::string& name, const std::string& type, std::uint8_t offset) {
    unit.Entry(kCMember, {Str(name), Ref(type), Block(MemberOffset(offset))});
  }
  void Anonymous(const std::string& type, std::uint8_t offset) {
    unit.Entry(kCUnnamedMember, {Ref(type), Block(MemberOffset(offset))});
  }
  void Unplaced(const std::string& name, const std::string& type) {
    unit.Entry(kUnplacedMember, {Str(name), Ref(type)});
  }
  // struct { int a; int b; }
  void PairStruct(const std::string& label) {
    unit.Entry(kCUnnamedStruct, {Num(8)}, label);
    Member("a", "int", 0);
    Member("b", "int", 4);
    unit.Null();
  }
  DwarfBuilder dw;
  AbbrevTable& abbrevs;
  DwarfUnit& unit;
};

struct AnonymousCase {
  const char* name;
  // Adds the types and the structure "frame" (its first member head@0).
  std::function<void(CProgram&)> build;
  const char* members_big_endian;
  const char* members_little_endian;  // null: as in big-endian
};

void PrintTo(const AnonymousCase& c, std::ostream* os) { *os << c.name; }

const AnonymousCase kCases[] = {
    {"anonymous structure",
     [](CProgram& p) {
       p.PairStruct("pair");
       p.unit.Entry(kCStruct, {Str("frame"), Num(16)}, "frame");
       p.Member("head", "int", 0);
       p.Anonymous("pair", 8);
       p.Member("tail", "char", 15);
       p.unit.Null();
     },
     "1:head@0 1:a@8 1:b@C 1:tail@F", nullptr},
    {"anonymous union of members without a place",
     [](CProgram& p) {
       p.unit.Entry(kCppUnnamedUnion, {Num(4)}, "either");
       p.Unplaced("i", "int");
       p.Unplaced("c", "char");
       p.unit.Null();
       p.unit.Entry(kCStruct, {Str("frame"), Num(8)}, "frame");
       p.Member("head", "int", 0);
       p.unit.Entry(kConstantUnnamedMember, {Ref("either"), Num(4)});
       p.unit.Null();
     },
     "1:head@0 1:i@4 1:c@4", nullptr},
    {"union in structure in union, three levels deep",
     [](CProgram& p) {
       p.unit.Entry(kCUnnamedStruct, {Num(4)}, "pq");  // struct { char p; char q (at 2); }
       p.Member("p", "char", 0);
       p.Member("q", "char", 2);
       p.unit.Null();
       p.unit.Entry(kCppUnnamedUnion, {Num(4)}, "inner");  // union { int y; struct pq; }
       p.Unplaced("y", "int");
       p.unit.Entry(kUnplacedUnnamedMember, {Ref("pq")});
       p.unit.Null();
       p.unit.Entry(kCUnnamedStruct, {Num(8)}, "middle");  // struct { int x; union inner (at 4); }
       p.Member("x", "int", 0);
       p.Anonymous("inner", 4);
       p.unit.Null();
       p.unit.Entry(kCppUnnamedUnion, {Num(8)}, "outer");  // union { int z; struct middle; }
       p.Unplaced("z", "int");
       p.unit.Entry(kUnplacedUnnamedMember, {Ref("middle")});
       p.unit.Null();
       p.unit.Entry(kCStruct, {Str("frame"), Num(24)}, "frame");
       p.Member("head", "int", 0);
       p.Anonymous("outer", 0x10);
       p.unit.Null();
     },
     "1:head@0 1:z@10 1:x@10 1:y@14 1:p@14 1:q@16", nullptr},
    {"bit field as DWARF 2 and 3 place it",
     [](CProgram& p) {
       p.unit.Entry(kCUnnamedStruct, {Num(8)}, "bits");  // struct { int flags; int bf : 3; }
       p.Member("flags", "int", 0);
       p.unit.Entry(kBitMember,
                    {Str("bf"), Ref("int"), Num(4), Num(3), Num(5), Block(MemberOffset(4))});
       p.unit.Null();
       p.unit.Entry(kCStruct, {Str("frame"), Num(16)}, "frame");
       p.Member("head", "int", 0);
       p.Anonymous("bits", 8);
       p.unit.Null();
     },
     "1:head@0 1:flags@8 1:bf@C/5:3", nullptr},
    {"bit field by DW_AT_data_bit_offset",
     [](CProgram& p) {
       // int bf : 3 starting 37 bits into the anonymous structure: the int
       // at its byte 4, 5 bits in from the most significant end in big-endian.
       p.unit.Entry(kCUnnamedStruct, {Num(8)}, "bits");
       p.Member("flags", "int", 0);
       p.unit.Entry(kDataBitMember, {Str("bf"), Ref("int"), Num(4), Num(3), Num(37)});
       p.unit.Null();
       p.unit.Entry(kCStruct, {Str("frame"), Num(16)}, "frame");
       p.Member("head", "int", 0);
       p.unit.Entry(kConstantUnnamedMember, {Ref("bits"), Num(8)});
       p.unit.Null();
     },
     "1:head@0 1:flags@8 1:bf@C/5:3", "1:head@0 1:flags@8 1:bf@C/24:3"},
    {"named member of an unnamed structure type",
     [](CProgram& p) {
       p.PairStruct("pair");
       p.unit.Entry(kCStruct, {Str("frame"), Num(16)}, "frame");
       p.Member("head", "int", 0);
       p.Member("named", "pair", 8);
       p.unit.Null();
     },
     "1:head@0 1:named@8 2:a@0 2:b@4", nullptr},
    {"named array of unnamed structures",
     [](CProgram& p) {
       p.PairStruct("pair");
       p.unit.Entry(kCArray, {Ref("pair")}, "pairs");
       p.unit.Entry(kCSubrangeCount, {Num(2)});
       p.unit.Null();
       p.unit.Entry(kCStruct, {Str("frame"), Num(24)}, "frame");
       p.Member("head", "int", 0);
       p.Member("pairs", "pairs", 8);
       p.unit.Null();
     },
     "1:head@0 1:pairs@8 2:a@0 2:b@4", nullptr},
    // No C or C++ member is one; the record file writes no record without
    // a name, and the member after it keeps its own record and offset.
    {"unnamed member of an array of unnamed structures",
     [](CProgram& p) {
       p.PairStruct("pair");
       p.unit.Entry(kCArray, {Ref("pair")}, "pairs");
       p.unit.Entry(kCSubrangeCount, {Num(2)});
       p.unit.Null();
       p.unit.Entry(kCStruct, {Str("frame"), Num(24)}, "frame");
       p.Member("head", "int", 0);
       p.Anonymous("pairs", 8);
       p.Member("tail", "int", 20);
       p.unit.Null();
     },
     "1:head@0 1:tail@14", nullptr},
};

class AnonymousMembers : public ::testing::TestWithParam<AnonymousCase> {};

TEST_P(AnonymousMembers, AreListedInTheEnclosingStructureAtTheSumOfTheirOffsets) {
  const AnonymousCase& c = GetParam();
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    CProgram p(big_endian);
    c.build(p);
    p.unit.Entry(kCVariable, {Str("f"), Num(1), Ref("frame"), Block(AddrOp(p.dw, 0x100))});
    p.unit.Null();
    WalkHarness h(p.dw);
    h.Run();
    const EmittedSymbol* f = nullptr;
    for (const EmittedSymbol& s : h.emitted) {
      if (s.records[0].name.view() == "f") f = &s;
    }
    ASSERT_NE(f, nullptr);
    const bool as_big_endian = big_endian || c.members_little_endian == nullptr;
    const char* expected = as_big_endian ? c.members_big_endian : c.members_little_endian;
    EXPECT_EQ(MemberText(*f), expected);
  }
}

std::string CaseName(const ::testing::TestParamInfo<AnonymousCase>& info) {
  std::string name;
  for (const char* ch = info.param.name; *ch != '\0'; ++ch) {
    name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnonymousMembers, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace quenmar::dwarf
