/*
 * Builds debug entries for made-up programs, with the random choices drawn from one generator
 * seeded by the caller. Each unit gets its types first, then variables and functions, and in C++
 * the out-of-class definitions last. Entries refer to each other through text labels made of the
 * unit's prefix, a kind and a number, and a label may be used before its entry is added. Because
 * all draws share one sequence, adding, removing or reordering a draw changes what follows it for
 * a given seed.
 */
#include "support/random_c_program.h"

#include "support/cpp_abbrevs.h"

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"

namespace quenmar::testing {
namespace {

using namespace quenmar::dwarf;

// Orders no compiler writes but the rules must take: a second type after the
// first has expanded a structure, for a variable and for a member.
enum OddAbbrev : std::uint32_t {
  kTwoTypeVariable = 100,  // variable: name, type, type, location block1
  kTwoTypeMember,          // member: name, type, type, data_member_location block1
};

// The values later passed to Entry must follow these attribute lists in number and order: a name,
// two type references, then the location block.
void AddOddAbbrevs(AbbrevTable& table) {
  table.Add(kTwoTypeVariable, kTagVariable, false,
            {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtType, kFormRefAddr},
             {kAtLocation, kFormBlock1}});
  table.Add(kTwoTypeMember, kTagMember, false,
            {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtType, kFormRefAddr},
             {kAtDataMemberLocation, kFormBlock1}});
}

}  // namespace

RandomCProgram::RandomCProgram(std::uint32_t seed, const Shape& shape)
    : random_(seed), cpp_(shape.cpp) {
  AbbrevTable& abbrevs = AddCAbbrevs(dw);
  AddOddAbbrevs(abbrevs);
  if (cpp_) AddCppAbbrevs(abbrevs);
  const int units = Pick(shape.min_units, shape.max_units);
  for (int u = 0; u < units; ++u) {
    AddUnit(dw.AddUnit(abbrevs), "u" + std::to_string(u) + "_", shape.shared_variable);
  }
}

void RandomCProgram::AddUnit(DwarfUnit& unit, const std::string& prefix, bool shared_variable) {
  // The picks and labels below read prefix_ and structures_, so both are set before any entry is
  // made. The two lists are emptied because a label left from an earlier unit would make
  // AddCppDefinitions define that unit's members again here.
  prefix_ = prefix;
  structures_ = Pick(2, 7);
  static_members_.clear();
  methods_.clear();
  if (cpp_) {
    unit.Entry(kCppUnit, {Str("GNU C++17 12.2.0"), Str(prefix + "t.cpp"), Num(0x1000), Num(0x9000)});
  } else {
    unit.Entry(kCUnit, {Str(prefix + "t.c"), Num(0x1000), Num(0x9000)});
  }
  unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, prefix + "int");
  unit.Entry(kCBaseType, {Str("char"), Num(1), Num(8)}, prefix + "char");
  if (cpp_) AddCppTypes(unit);
  // Two passes: members added in the first may already name pointers, typedefs and arrays that
  // only the second adds, such as "u0_p1".
  for (int i = 0; i < structures_; ++i) AddStructure(unit, i);
  for (int i = 0; i < structures_; ++i) AddDerivedTypes(unit, i);
  if (shared_variable) AddSharedVariable(unit);
  const int globals = Pick(5, 30);
  for (int i = 0; i < globals; ++i) {
    if (cpp_ && OneIn(6)) AddNamespace(unit);
    AddVariable(unit, "g" + std::to_string(i));
  }
  const int functions = Pick(0, 3);
  for (int f = 0; f < functions; ++f) AddFunction(unit, f);
  if (cpp_) AddCppDefinitions(unit);
  unit.Null();
}

// Any type of the unit: base, structure, pointer, typedef, array, volatile.
std::string RandomCProgram::AnyType() {
  if (cpp_ && OneIn(4)) return CppType();
  const int i = Pick(0, structures_ - 1);
  // Two of the seven values give a structure, so structures come up twice as often as each other
  // kind here.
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
  // Structure 0 has no earlier one, and Pick(0, -1) would be an invalid range, so it goes straight
  // to AnyType.
  if (structure > 0 && OneIn(3)) return Label("s", Pick(0, structure - 1));
  return AnyType();
}

void RandomCProgram::AddStructure(DwarfUnit& unit, int i) {
  const std::string name = "S" + std::to_string(i);
  const int size = Pick(4, 120);
  // A quarter each are unions and unnamed structures, the rest are named. Whatever the form, the
  // label is "s" plus the number, so references need not know which was drawn.
  switch (Pick(0, 3)) {
    case 0: unit.Entry(kCUnion, {Str(name), Num(size)}, Label("s", i)); break;
    case 1: unit.Entry(kCUnnamedStruct, {Num(size)}, Label("s", i)); break;
    default:
      if (cpp_ && OneIn(2)) {
        unit.Entry(kCppClass, {Str("C" + std::to_string(i)), Num(size)}, Label("s", i));
      } else {
        unit.Entry(kCStruct, {Str(name), Num(size)}, Label("s", i));
      }
      break;
  }
  // Bases refer to earlier structures, now and then to any.
  if (cpp_ && i > 0 && OneIn(2)) {
    const int bases = OneIn(3) ? 2 : 1;
    for (int b = 0; b < bases; ++b) {
      const std::string base = OneIn(5) ? Label("s", Pick(0, structures_ - 1)) : Label("s", Pick(0, i - 1));
      if (OneIn(6)) {  // virtual: placed by an expression
        unit.Entry(kCppVirtualInheritance, {Ref(base), Block({0x12, 0x06, 0x22}), Num(1)});
      } else {
        unit.Entry(kCppInheritance, {Ref(base), Block(MemberOffset(static_cast<std::uint8_t>(8 * b)))});
      }
    }
  }
  const int members = Pick(1, 12);
  for (int m = 0; m < members; ++m) {
    if (cpp_ && OneIn(4)) AddNestedEntry(unit, i, m);
    // Offsets are drawn without regard to the structure's size or its other members, so members
    // may overlap or lie past the end: a 4-byte structure can have one at 100.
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

// Adds the pointer, typedef, array and volatile forms that AnyType may name for structure i, plus
// the two reference forms CppType needs. They must be added for every i, or a label drawn
// elsewhere would have no entry.
void RandomCProgram::AddDerivedTypes(DwarfUnit& unit, int i) {
  unit.Entry(kCPointer, {Num(4), Ref(OneIn(4) ? AnyType() : Label("s", i))}, Label("p", i));
  unit.Entry(kCTypedef, {Str("T" + std::to_string(i)), Ref(Label("s", i))}, Label("t", i));
  unit.Entry(kCArray, {Ref(OneIn(3) ? AnyType() : Label("s", i))}, Label("a", i));
  unit.Entry(kCSubrangeCount, {Num(Pick(1, 9))});
  unit.Null();
  unit.Entry(kCVolatile, {Ref(Label("s", i))}, Label("v", i));
  if (!cpp_) return;
  unit.Entry(kCppReference, {Num(4), Ref(OneIn(3) ? AnyType() : Label("s", i))}, Label("r", i));
  unit.Entry(kCppRvalueReference, {Num(4), Ref(Label("s", i))}, Label("rr", i));
}

void RandomCProgram::AddVariable(DwarfUnit& unit, const std::string& name) {
  // Addresses run from 0x8000 to 0x8F9C in steps of 4, and two variables may draw the same one.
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

void RandomCProgram::AddFunction(DwarfUnit& unit, int f) {
  // At most three functions take 0x2000, 0x2100 and 0x2200, each covering 0x80 bytes, so their
  // ranges do not overlap within a unit.
  const std::uint32_t low = 0x2000 + 0x100 * static_cast<std::uint32_t>(f);
  unit.Entry(kCSubprogram, {Num(1), Str("f" + std::to_string(f)), Num(low), Num(low + 0x80)});
  const int locals = Pick(0, 6);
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

// Draws nothing at random, so the entries come out alike in each unit apart from the label prefix.
// Address 0x7000 lies below the range AddVariable draws from.
void RandomCProgram::AddSharedVariable(DwarfUnit& unit) {
  unit.Entry(kCStruct, {Str("Shared"), Num(8)}, prefix_ + "shared");
  unit.Entry(kCMember, {Str("a"), Ref(prefix_ + "int"), Block(MemberOffset(0))});
  unit.Entry(kCMember, {Str("b"), Ref(prefix_ + "int"), Block(MemberOffset(4))});
  unit.Null();
  unit.Entry(kCVariable, {Str("shared"), Num(1), Ref(prefix_ + "shared"), Block(AddrOp(dw, 0x7000))});
}

// C++ types of the unit besides its structures.
std::string RandomCProgram::CppType() {
  // To be called for C++ units only, since the labels returned here are added only there. The
  // number is drawn even when the first two cases ignore it, so each call uses two picks.
  const int i = Pick(0, structures_ - 1);
  switch (Pick(0, 3)) {
    case 0: return prefix_ + "void_pointer";
    case 1: return prefix_ + "anonymous_enum";
    case 2: return Label("r", i);
    default: return Label("rr", i);
  }
}

void RandomCProgram::AddCppTypes(DwarfUnit& unit) {
  unit.Entry(kCppVoidPointer, {Num(4)}, prefix_ + "void_pointer");
  unit.Entry(kCppUnnamedEnum, {Num(4)}, prefix_ + "anonymous_enum");
  unit.Entry(kCEnumerator, {Str("E0"), Num(0)});
  unit.Null();
}

// An entry declared among a structure's members that is no data member of
// it: a type with members of its own, an enumeration, a member function, a
// template parameter, a static member; or an anonymous member.
void RandomCProgram::AddNestedEntry(DwarfUnit& unit, int structure, int m) {
  // Unique within the program, as each member slot calls this at most once: structure 2, slot 5 of
  // the first unit gives "u0_s2_5", and a letter for the entry's kind is added to that.
  const std::string tag = Label("s", structure) + "_" + std::to_string(m);
  switch (Pick(0, 5)) {
    case 0:
    case 1: {
      const bool anonymous = OneIn(2);
      if (anonymous) {
        const std::uint32_t code = OneIn(2) ? std::uint32_t{kCppUnnamedUnion} : std::uint32_t{kCUnnamedStruct};
        unit.Entry(code, {Num(Pick(4, 40))}, tag + "n");
      } else {
        unit.Entry(kCStruct, {Str("N" + std::to_string(m)), Num(Pick(4, 40))}, tag + "n");
      }
      const int members = Pick(0, 2);
      for (int k = 0; k < members; ++k) {
        unit.Entry(kCMember, {Str("n" + std::to_string(k)), Ref(MemberType(structure)),
                              Block(MemberOffset(static_cast<std::uint8_t>(Pick(0, 40))))});
      }
      unit.Null();
      const auto offset = MemberOffset(static_cast<std::uint8_t>(Pick(0, 100)));
      // Only an unnamed type can get an unnamed member; a named one always gets a member such as
      // "x5".
      if (anonymous && OneIn(2)) {
        unit.Entry(kCUnnamedMember, {Ref(tag + "n"), Block(offset)});
      } else {
        unit.Entry(kCMember, {Str("x" + std::to_string(m)), Ref(tag + "n"), Block(offset)});
      }
      return;
    }
    case 2:
      unit.Entry(kCEnum, {Str("K" + std::to_string(m)), Num(1)});
      unit.Entry(kCEnumerator, {Str("k"), Num(0)});
      unit.Null();
      return;
    case 3:
      unit.Entry(kCppMethod, {Num(1), Str("f" + std::to_string(m)), Num(1)}, tag + "f");
      // Refers to the pointer label that AddDerivedTypes adds after all structures.
      unit.Entry(kCppThisParameter, {Ref(Label("p", structure)), Num(1)});
      unit.Null();
      methods_.push_back(tag + "f");
      return;
    case 4:
      unit.Entry(kCppTemplateType, {Str("T"), Ref(AnyType())});
      return;
    default:
      unit.Entry(kCppStaticMember, {Str("i" + std::to_string(m)), Ref(AnyType()), Num(1), Num(1)},
                 tag + "i");
      static_members_.push_back(tag + "i");
      return;
  }
}

// A namespace, named or anonymous, holding variables and perhaps another.
void RandomCProgram::AddNamespace(DwarfUnit& unit) {
  if (OneIn(3)) {
    unit.Entry(kCppAnonymousNamespace, {});
  } else {
    unit.Entry(kCppNamespace, {Str("ns" + std::to_string(Pick(0, 3)))});
  }
  const int variables = Pick(0, 3);
  for (int v = 0; v < variables; ++v) AddVariable(unit, "n" + std::to_string(v));
  // Each level nests another with a chance of one in three, so the recursion dies out quickly.
  if (OneIn(3)) AddNamespace(unit);
  unit.Null();
}

// Static members defined and member functions defined out of their classes.
void RandomCProgram::AddCppDefinitions(DwarfUnit& unit) {
  // The address is raised before each use. Two static members sit at 0xA004 and 0xA008; the first
  // function then covers 0xA048 up to 0xA088, where the next begins.
  std::uint32_t address = 0xA000;
  for (const std::string& label : static_members_) {
    unit.Entry(kCppDefinition, {Ref(label), Block(AddrOp(dw, address += 4))});
  }
  for (const std::string& label : methods_) {
    const std::uint32_t low = address += 0x40;
    unit.Entry(kCppMethodDefinition, {Ref(label), Num(low), Num(low + 0x40)});
    unit.Entry(kCParameter, {Str("this"), Ref(AnyType()), Block(AddrOp(dw, address + 0x1000))});
    unit.Null();
  }
}

}  // namespace quenmar::testing
