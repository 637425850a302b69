/*
 * Generates DWARF for random C programs from a seed and the limits in a shape. The constructor
 * registers the abbreviations once and then adds the units; AddUnit writes base types, structures,
 * derived types, variables and functions in that order. Types are referred to by label, so a
 * member may name a pointer or typedef that is added only later. prefix_ and structures_ describe
 * the unit being built, and AnyType depends on both. The random choices are made in call order, so
 * adding or moving one changes the program that a seed gives.
 */
#include "support/random_c_program.h"

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"

namespace quenmar::testing {
namespace {

using namespace quenmar::dwarf;

// Orders no compiler writes but the rules must take: a second type after the
// first has expanded a structure, for a variable and for a member.
enum OddAbbrev : std::uint32_t {
  // The member code becomes 101. Both share a table with the codes from AddCAbbrevs and must
  // differ from them.
  kTwoTypeVariable = 100,  // variable: name, type, type, location block1
  kTwoTypeMember,          // member: name, type, type, data_member_location block1
};

// The attribute order must match the value order in the Entry calls that use these codes: name,
// two references, block.
void AddOddAbbrevs(AbbrevTable& table) {
  table.Add(kTwoTypeVariable, kTagVariable, false,
            {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtType, kFormRefAddr},
             {kAtLocation, kFormBlock1}});
  table.Add(kTwoTypeMember, kTagMember, false,
            {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtType, kFormRefAddr},
             {kAtDataMemberLocation, kFormBlock1}});
}

}  // namespace

RandomCProgram::RandomCProgram(std::uint32_t seed, const Shape& shape) : random_(seed) {
  AbbrevTable& abbrevs = AddCAbbrevs(dw);
  AddOddAbbrevs(abbrevs);
  const int units = Pick(shape.min_units, shape.max_units);
  for (int u = 0; u < units; ++u) {
    // The prefix, such as u0_, keeps the labels of one unit apart from equal ones in the next.
    AddUnit(dw.AddUnit(abbrevs), "u" + std::to_string(u) + "_", shape.shared_variable);
  }
}

void RandomCProgram::AddUnit(DwarfUnit& unit, const std::string& prefix, bool shared_variable) {
  prefix_ = prefix;
  // Set before any type is chosen, because AnyType picks an index from 0 to structures_ - 1.
  structures_ = Pick(2, 7);
  unit.Entry(kCUnit, {Str(prefix + "t.c"), Num(0x1000), Num(0x9000)});
  unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, prefix + "int");
  unit.Entry(kCBaseType, {Str("char"), Num(1), Num(8)}, prefix + "char");
  for (int i = 0; i < structures_; ++i) AddStructure(unit, i);
  // Every structure needs its full set of derived types, since AnyType may name any of them for
  // any index.
  for (int i = 0; i < structures_; ++i) AddDerivedTypes(unit, i);
  if (shared_variable) AddSharedVariable(unit);
  const int globals = Pick(5, 30);
  for (int i = 0; i < globals; ++i) AddVariable(unit, "g" + std::to_string(i));
  const int functions = Pick(0, 3);
  for (int f = 0; f < functions; ++f) AddFunction(unit, f);
  unit.Null();
}

// Any type of the unit: base, structure, pointer, typedef, array, volatile.
std::string RandomCProgram::AnyType() {
  const int i = Pick(0, structures_ - 1);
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

// Members mostly refer to earlier structures; now and then to any, so that
// self-reference and cycles occur.
std::string RandomCProgram::MemberType(int structure) {
  // Structure 0 has no earlier one; testing that first keeps Pick from the range 0 to -1.
  if (structure > 0 && OneIn(3)) return Label("s", Pick(0, structure - 1));
  return AnyType();
}

void RandomCProgram::AddStructure(DwarfUnit& unit, int i) {
  const std::string name = "S" + std::to_string(i);
  // Size and member offsets are drawn separately, so a 4-byte structure may have a member at
  // offset 100, and members may overlap.
  const int size = Pick(4, 120);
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

void RandomCProgram::AddDerivedTypes(DwarfUnit& unit, int i) {
  // A pointer back to its own structure closes a cycle when that structure has a member of this
  // pointer type.
  unit.Entry(kCPointer, {Num(4), Ref(OneIn(4) ? AnyType() : Label("s", i))}, Label("p", i));
  unit.Entry(kCTypedef, {Str("T" + std::to_string(i)), Ref(Label("s", i))}, Label("t", i));
  unit.Entry(kCArray, {Ref(OneIn(3) ? AnyType() : Label("s", i))}, Label("a", i));
  unit.Entry(kCSubrangeCount, {Num(Pick(1, 9))});
  // Ends the children of the array, here its one subrange; the volatile entry is again a child of
  // the unit.
  unit.Null();
  unit.Entry(kCVolatile, {Ref(Label("s", i))}, Label("v", i));
}

void RandomCProgram::AddVariable(DwarfUnit& unit, const std::string& name) {
  // Gives multiples of 4 from 0x8000 to 0x8F9C; two variables may get the same address.
  const auto where = Block(AddrOp(dw, 0x8000 + 4 * static_cast<std::uint32_t>(Pick(0, 999))));
  const std::uint32_t external = OneIn(3) ? 0 : 1;
  if (OneIn(8)) {
    // Braced lists are evaluated left to right, so the two type choices keep their order with any
    // compiler.
    unit.Entry(kTwoTypeVariable, {Str(name), Ref(AnyType()), Ref(AnyType()), where});
  } else if (OneIn(4)) {
    unit.Entry(kCTypeFirstVariable, {Ref(AnyType()), Str(name), Num(external), where});
  } else {
    unit.Entry(kCVariable, {Str(name), Num(external), Ref(AnyType()), where});
  }
}

void RandomCProgram::AddFunction(DwarfUnit& unit, int f) {
  // Function 2 runs from 0x2200 to 0x2280, so the functions of a unit do not overlap.
  const std::uint32_t low = 0x2000 + 0x100 * static_cast<std::uint32_t>(f);
  unit.Entry(kCSubprogram, {Num(1), Str("f" + std::to_string(f)), Num(low), Num(low + 0x80)});
  const int locals = Pick(0, 6);
  // Parameters and variables share one counter, giving names such as p0, l1, p2.
  for (int i = 0; i < locals; ++i) {
    const auto where = Block(AddrOp(dw, 0x9000 + 4 * static_cast<std::uint32_t>(i)));
    if (OneIn(2)) {
      unit.Entry(kCParameter, {Str("p" + std::to_string(i)), Ref(AnyType()), where});
    } else {
      AddVariable(unit, "l" + std::to_string(i));
    }
  }
  unit.Null();
}

// Each unit gets its own copy of the structure under its own label, while the variable keeps the
// same name and the address 0x7000 in all of them.
void RandomCProgram::AddSharedVariable(DwarfUnit& unit) {
  unit.Entry(kCStruct, {Str("Shared"), Num(8)}, prefix_ + "shared");
  unit.Entry(kCMember, {Str("a"), Ref(prefix_ + "int"), Block(MemberOffset(0))});
  unit.Entry(kCMember, {Str("b"), Ref(prefix_ + "int"), Block(MemberOffset(4))});
  unit.Null();
  unit.Entry(kCVariable, {Str("shared"), Num(1), Ref(prefix_ + "shared"), Block(AddrOp(dw, 0x7000))});
}

}  // namespace quenmar::testing
