// The types and names of C++ units as GCC writes them: classes with their
// own data members only (nested types, functions and template parameters
// stepped over), base classes as members, static members as variables,
// names qualified by their namespaces and classes, references and void
// pointers as pointers, unnamed enumerations, anonymous members. Each on a
// small unit of a GCC producer; the same bytes in a vendor unit keep the
// vendor rules.
#include <gtest/gtest.h>

#include <string>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"
#include "support/c_abbrevs.h"
#include "support/cpp_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

constexpr const char* kGnuCpp = "GNU C++17 12.2.0 -g";
constexpr const char* kVendor = "Renesas Optimizing Linkage Editor";

// A unit "r.cpp" of [0x1000, 0x2000) holding int and char.
struct CppProgram {
  explicit CppProgram(const char* producer = kGnuCpp)
      : dw(true), abbrevs(AddCAbbrevs(dw)), unit(dw.AddUnit(abbrevs, 2)) {
    AddCppAbbrevs(abbrevs);
    unit.Entry(kCppUnit, {Str(producer), Str("r.cpp"), Num(0x1000), Num(0x2000)});
    unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
    unit.Entry(kCBaseType, {Str("char"), Num(1), Num(8)}, "char");
  }
  void Global(const std::string& name, const std::string& type, std::uint32_t address) {
    unit.Entry(kCVariable, {Str(name), Num(1), Ref(type), Block(AddrOp(dw, address))});
  }
  void Member(const std::string& name, const std::string& type, std::uint8_t offset) {
    unit.Entry(kCMember, {Str(name), Ref(type), Block(MemberOffset(offset))});
  }
  // A member function's declaration with its `this` parameter.
  void Method(const std::string& name, const std::string& this_type, const std::string& label) {
    unit.Entry(kCppMethod, {Num(1), Str(name), Num(1)}, label);
    unit.Entry(kCppThisParameter, {Ref(this_type), Num(1)});
    unit.Null();
  }
  DwarfBuilder dw;
  AbbrevTable& abbrevs;
  DwarfUnit& unit;
};

std::vector<EmittedSymbol> Convert(const DwarfBuilder& dw) {
  WalkHarness h(dw);
  h.Run();
  return std::move(h.emitted);
}

const EmittedSymbol* Named(const std::vector<EmittedSymbol>& symbols, std::string_view name) {
  for (const EmittedSymbol& s : symbols) {
    if (s.records[0].name.view() == name) return &s;
  }
  return nullptr;
}

const EmittedSymbol* At(const std::vector<EmittedSymbol>& symbols, std::uint32_t location) {
  for (const EmittedSymbol& s : symbols) {
    if (s.records[0].location == location && s.records[0].located != 0) return &s;
  }
  return nullptr;
}

// Types declared inside a structure, before, between or after its data
// members: a named structure and an anonymous union with members of their
// own, an enumeration, a typedef and a member function with its parameter.
void AddNestedTypes(CppProgram& p) {
  p.unit.Entry(kCStruct, {Str("Inner"), Num(8)}, "inner");
  p.Member("x", "int", 0);
  p.Member("y", "int", 4);
  p.unit.Null();
  p.unit.Entry(kCppUnnamedUnion, {Num(4)});
  p.Member("a", "int", 0);
  p.unit.Null();
  p.unit.Entry(kCEnum, {Str("Kind"), Num(1)});
  p.unit.Entry(kCEnumerator, {Str("data"), Num(0)});
  p.unit.Null();
  p.unit.Entry(kCTypedef, {Str("word"), Ref("int")});
  p.Method("check", "outer_pointer", "check");
}

TEST(CppTypes, NestedTypesInEveryPositionAreNotMembers) {
  const char* const kOwnMembers = "1:m1@0 1:m2@4 2:x@0 2:y@4 1:m3@C";
  for (const int position : {0, 1, 2, 3}) {
    SCOPED_TRACE(position);
    CppProgram p;
    p.unit.Entry(kCStruct, {Str("Outer"), Num(16)}, "outer");
    if (position == 0) AddNestedTypes(p);
    p.Member("m1", "int", 0);
    if (position == 1) AddNestedTypes(p);
    p.Member("m2", "inner", 4);
    p.Member("m3", "char", 12);
    if (position == 2) AddNestedTypes(p);
    p.unit.Null();
    if (position == 3) {  // nested types of a second structure used as a member
      p.unit.Entry(kCStruct, {Str("Wrapper"), Num(16)}, "wrapper");
      AddNestedTypes(p);
      p.Member("o", "outer", 0);
      p.unit.Null();
    }
    p.unit.Entry(kCPointer, {Num(4), Ref("outer")}, "outer_pointer");
    p.Global("v", "outer", 0x100);
    if (position == 3) p.Global("w", "wrapper", 0x200);
    p.unit.Null();
    const std::vector<EmittedSymbol> symbols = Convert(p.dw);
    const EmittedSymbol* v = Named(symbols, "v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(MemberText(*v), kOwnMembers);
    EXPECT_EQ(v->records[0].struct_len, 16u);
    if (position == 3) {
      const EmittedSymbol* w = Named(symbols, "w");
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(MemberText(*w), "1:o@0 2:m1@0 2:m2@4 3:x@0 3:y@4 2:m3@C");
    }
  }
}

// The flat scan of the vendor rules takes the nested structure's members.
TEST(CppTypes, AVendorUnitKeepsTheFlatMemberScan) {
  CppProgram p(kVendor);
  p.unit.Entry(kCStruct, {Str("Outer"), Num(16)}, "outer");
  AddNestedTypes(p);
  p.Member("m1", "int", 0);
  p.unit.Null();
  p.unit.Entry(kCPointer, {Num(4), Ref("outer")}, "outer_pointer");
  p.Global("v", "outer", 0x100);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* v = Named(symbols, "v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(MemberText(*v), "1:x@0 1:y@4");
}

// class Base { _vptr.Base; char id_; static int instances; id(); };
// class Logger { _vptr.Logger; int last_; static int count (DWARF 5 form); };
// class Single : Base { int extra; };
// class Multi : Base, Logger { template parameter; int parity; };
void AddClasses(CppProgram& p) {
  p.unit.Entry(kCppVoidPointer, {Num(4)}, "vtbl_entry");
  p.unit.Entry(kCPointer, {Num(4), Ref("vtbl_entry")}, "vtbl_pointer");
  p.unit.Entry(kCppClass, {Str("Base"), Num(8)}, "base");
  p.unit.Entry(kCppVptr, {Str("_vptr.Base"), Ref("vtbl_pointer"), Block(MemberOffset(0)), Num(1)});
  p.Member("id_", "char", 4);
  p.unit.Entry(kCppStaticMember, {Str("instances"), Ref("int"), Num(1), Num(1)}, "instances");
  p.Method("id", "base_pointer", "id");
  p.unit.Null();
  p.unit.Entry(kCPointer, {Num(4), Ref("base")}, "base_pointer");
  p.unit.Entry(kCppClass, {Str("Logger"), Num(8)}, "logger");
  p.unit.Entry(kCppVptr, {Str("_vptr.Logger"), Ref("vtbl_pointer"), Block(MemberOffset(0)), Num(1)});
  p.unit.Entry(kCppStaticVariableDecl, {Str("count"), Ref("int"), Num(1), Num(1)}, "count");
  p.Member("last_", "int", 4);
  p.unit.Null();
  p.unit.Entry(kCppClass, {Str("Single"), Num(12)}, "single");
  p.unit.Entry(kCppInheritance, {Ref("base"), Block(MemberOffset(0))});
  p.Member("extra", "int", 8);
  p.unit.Null();
  p.unit.Entry(kCppClass, {Str("Multi"), Num(20)}, "multi");
  p.unit.Entry(kCppInheritance, {Ref("base"), Block(MemberOffset(0))});
  p.unit.Entry(kCppInheritance, {Ref("logger"), Block(MemberOffset(8))});
  p.unit.Entry(kCppTemplateType, {Str("T"), Ref("int")});
  p.Member("parity", "int", 16);
  p.unit.Null();
}

TEST(CppTypes, ClassesWithSingleAndMultipleInheritance) {
  CppProgram p;
  AddClasses(p);
  p.Global("single", "single", 0x100);
  p.Global("multi", "multi", 0x200);
  p.Global("logger", "logger", 0x280);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const struct {
    const char* name;
    const char* members;
    std::uint32_t size;
  } cases[] = {
      {"single", "1:Base@0 2:_vptr.Base@0 2:id_@4 1:extra@8", 12},
      {"multi",
       "1:Base@0 2:_vptr.Base@0 2:id_@4 1:Logger@8 2:_vptr.Logger@0 2:last_@4 1:parity@10", 20},
      {"logger", "1:_vptr.Logger@0 1:last_@4", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EmittedSymbol* s = Named(symbols, c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(MemberText(*s), c.members);
    EXPECT_EQ(s->records[0].kind, kKindStruct);
    EXPECT_EQ(s->records[0].struct_len, c.size);
  }
  const EmittedSymbol& multi = *Named(symbols, "multi");
  EXPECT_EQ(multi.first_member_struct, "Multi");
  EXPECT_EQ(multi.records[1].kind, kKindStruct);  // the base, with its members nested
  EXPECT_EQ(multi.records[1].struct_len, 8u);
  EXPECT_EQ(multi.records[2].kind, kKindPointer);  // the vtable pointer
}

// A virtual base lies where the vtable says (GCC gives an expression, not an
// offset): it is left out of the member list rather than put at 0.
TEST(CppTypes, AVirtualBaseIsLeftOutOfTheMemberList) {
  CppProgram p;
  AddClasses(p);
  p.unit.Entry(kCppClass, {Str("Diamond"), Num(16)}, "diamond");
  // DW_OP_dup, DW_OP_deref, DW_OP_lit12, DW_OP_minus, DW_OP_deref, DW_OP_plus
  p.unit.Entry(kCppVirtualInheritance,
               {Ref("base"), Block({0x12, 0x06, 0x3c, 0x1c, 0x06, 0x22}), Num(1)});
  p.Member("own", "int", 4);
  p.unit.Null();
  p.Global("diamond", "diamond", 0x100);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* diamond = Named(symbols, "diamond");
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(MemberText(*diamond), "1:own@4");
}

// Of two bases of one class, the virtual one is left out and the other is
// listed at its offset with its members.
TEST(CppTypes, AVirtualBaseIsLeftOutBesideANonVirtualBase) {
  CppProgram p;
  AddClasses(p);
  p.unit.Entry(kCppClass, {Str("Node"), Num(24)}, "node");
  p.unit.Entry(kCppInheritance, {Ref("base"), Block(MemberOffset(0))});
  // DW_OP_dup, DW_OP_deref, DW_OP_lit16, DW_OP_minus, DW_OP_deref, DW_OP_plus
  p.unit.Entry(kCppVirtualInheritance,
               {Ref("logger"), Block({0x12, 0x06, 0x40, 0x1c, 0x06, 0x22}), Num(1)});
  p.Member("own", "int", 8);
  p.unit.Null();
  p.Global("node", "node", 0x100);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* node = Named(symbols, "node");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(MemberText(*node), "1:Base@0 2:_vptr.Base@0 2:id_@4 1:own@8");
  EXPECT_EQ(node->records[1].kind, kKindStruct);
}

// A class in a vendor unit has no rules: its variable has no type.
TEST(CppTypes, AVendorUnitGivesClassesNoRules) {
  CppProgram p(kVendor);
  AddClasses(p);
  p.Global("single", "single", 0x100);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* single = Named(symbols, "single");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->records[0].kind, 0u);
  EXPECT_EQ(MemberText(*single), "");
}

TEST(CppTypes, StaticDataMembersAreVariablesWithTheirAddress) {
  CppProgram p;
  AddClasses(p);
  p.unit.Entry(kCppDefinition, {Ref("instances"), Block(AddrOp(p.dw, 0x300))});
  p.unit.Entry(kCppDefinition, {Ref("count"), Block(AddrOp(p.dw, 0x304))});
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const struct {
    std::uint32_t location;
    const char* name;
  } cases[] = {{0x300, "Base::instances"}, {0x304, "Logger::count"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EmittedSymbol* s = At(symbols, c.location);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->records[0].name.view(), c.name);
    EXPECT_EQ(s->records[0].ident, kIdentVariable);
    EXPECT_EQ(s->records[0].typen.view(), "int");
  }
  // Their declarations inside the classes place nothing.
  for (const EmittedSymbol& s : symbols) {
    if (s.records[0].located != 0 || s.records[0].ident == kIdentUnit) continue;
    EXPECT_EQ(s.records[0].ident, 0u) << s.records[0].name.view();
  }
}

// namespace net { namespace stats { totals } namespace { scramble() }
//   class Port { receive(); } class Ring<net::Frame, 4> { push(); head_; } }
// namespace { loopback }
// Port::receive defined outside with `this`; Ring::push from an abstract instance.
void AddNamespaces(CppProgram& p, const std::string& long_namespace = "net") {
  p.unit.Entry(kCppNamespace, {Str(long_namespace)});
  p.unit.Entry(kCppNamespace, {Str("stats")});
  p.Global("totals", "int", 0x400);
  p.unit.Null();
  p.unit.Entry(kCppAnonymousNamespace, {});
  p.unit.Entry(kCSubprogram, {Num(0), Str("scramble"), Num(0x1100), Num(0x1140)});
  p.unit.Null();
  p.unit.Null();
  p.unit.Entry(kCppClass, {Str("Port"), Num(4)}, "port");
  p.Member("id_", "int", 0);
  p.Method("receive", "port_pointer", "receive");
  p.unit.Null();
  p.unit.Entry(kCppClass, {Str("Ring<net::Frame, 4>"), Num(4)}, "ring");
  p.unit.Entry(kCppTemplateType, {Str("T"), Ref("int")});
  p.Method("push", "ring_pointer", "push");
  p.Member("head_", "int", 0);
  p.unit.Null();
  p.unit.Null();
  p.unit.Entry(kCppAnonymousNamespace, {});
  p.unit.Entry(kCVariable, {Str("loopback"), Num(0), Ref("int"), Block(AddrOp(p.dw, 0x500))});
  p.unit.Null();
  p.unit.Entry(kCPointer, {Num(4), Ref("port")}, "port_pointer");
  p.unit.Entry(kCppConst, {Ref("port_pointer")}, "const_port_pointer");
  p.unit.Entry(kCPointer, {Num(4), Ref("ring")}, "ring_pointer");
  p.unit.Entry(kCppMethodDefinition, {Ref("receive"), Num(0x1200), Num(0x1280)});
  p.unit.Entry(kCParameter, {Str("this"), Ref("const_port_pointer"),
                             Block({static_cast<std::uint8_t>(kOpFbreg), 8})});
  p.unit.Null();
  p.unit.Entry(kCppAbstractInstance, {Ref("push"), Num(3)}, "abstract_push");
  p.unit.Null();
  p.unit.Entry(kCppConcreteInstance, {Ref("abstract_push"), Num(0x1300), Num(0x1340)});
  p.unit.Null();
  // A lambda: an unnamed class inside its function, its operator() defined
  // outside both.
  p.unit.Entry(kCSubprogram, {Num(1), Str("start"), Num(0x1500), Num(0x1600)});
  p.unit.Entry(kCppUnnamedClass, {Num(1)}, "closure");
  p.Method("operator()", "closure_pointer", "call");
  p.unit.Null();
  p.unit.Null();
  p.unit.Entry(kCPointer, {Num(4), Ref("closure")}, "closure_pointer");
  p.unit.Entry(kCppMethodDefinition, {Ref("call"), Num(0x1400), Num(0x1440)});
  p.unit.Null();
}

TEST(CppTypes, NamesAreQualifiedByNamespacesAndClasses) {
  CppProgram p;
  AddNamespaces(p);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const struct {
    std::uint32_t location;
    const char* name;
    std::uint32_t ident;
  } cases[] = {
      {0x400, "net::stats::totals", kIdentVariable},
      {0x1100, "net::(anonymous namespace)::scramble", kIdentStaticProgram},
      {0x500, "(anonymous namespace)::loopback", kIdentLocalStatic},
      {0x1200, "net::Port::receive", kIdentProgram},
      {0x1300, "net::Ring<net::Frame, 4>::push", kIdentProgram},
      {0x1500, "start", kIdentProgram},
      {0x1400, "(anonymous)::operator()", kIdentProgram},  // not cut at "("
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EmittedSymbol* s = At(symbols, c.location);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->records[0].name.view(), c.name);
    EXPECT_EQ(s->records[0].ident, c.ident);
  }
  // `this` is a local of its own (unqualified): a pointer to its class,
  // with the class's members.
  const EmittedSymbol* self = Named(symbols, "this");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->records[0].ident, kIdentLocalFrame);
  EXPECT_EQ(self->records[0].kind, kKindPointer | kKindStruct);
  EXPECT_EQ(self->records[0].fstart, 0x1200u);
  EXPECT_EQ(MemberText(*self), "1:id_@0");
}

// With -g the global copy of a static variable carries the qualified name.
TEST(CppTypes, StaticCopiesCarryTheQualifiedName) {
  CppProgram p;
  AddNamespaces(p);
  p.unit.Null();
  WalkHarness h(p.dw);
  h.options.globalize_statics = kOn;
  h.Run();
  const EmittedSymbol* loopback = At(h.emitted, 0x500);
  ASSERT_NE(loopback, nullptr);
  EXPECT_EQ(loopback->records[0].name.view(), "(anonymous namespace)::loopback");
  ASSERT_EQ(loopback->copies.size(), 1u);
  // The place after "@" follows the unit context as for any static copy.
  EXPECT_TRUE(loopback->copies[0].name.view().starts_with("(anonymous namespace)::loopback@"))
      << loopback->copies[0].name.view();
  EXPECT_EQ(loopback->copies[0].ident, kIdentVariable);
}

TEST(CppTypes, QualifiedNamesAreCutToTheNameField) {
  const std::string long_namespace(240, 'n');
  CppProgram p;
  AddNamespaces(p, long_namespace);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* receive = At(symbols, 0x1200);
  ASSERT_NE(receive, nullptr);
  EXPECT_EQ(receive->records[0].name.view(),
            (long_namespace + "::Port::receive").substr(0, 256));
  const EmittedSymbol* totals = At(symbols, 0x400);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals->records[0].name.view(), (long_namespace + "::stats::totals").substr(0, 256));
}

TEST(CppTypes, AVendorUnitKeepsNamesAsTheyAre) {
  CppProgram p(kVendor);
  AddNamespaces(p);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* totals = At(symbols, 0x400);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals->records[0].name.view(), "totals");
  const EmittedSymbol* start = At(symbols, 0x1500);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->records[0].name.view(), "start");
}

// A vendor function's name carries its signature: it is cut at "(".
TEST(CppTypes, AVendorUnitCutsFunctionNamesAtTheirSignature) {
  CppProgram p(kVendor);
  p.unit.Entry(kCSubprogram, {Num(1), Str("operator()"), Num(0x1500), Num(0x1600)});
  p.unit.Null();
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* f = At(symbols, 0x1500);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->records[0].name.view(), "operator");
}

TEST(CppTypes, ReferencesArePointers) {
  const struct {
    const char* producer;
    std::uint32_t code;
    const char* target;
    std::uint32_t kind;
    const char* typen;
  } cases[] = {
      {kGnuCpp, kCppReference, "int", kKindPointer, "int"},
      {kGnuCpp, kCppReference, "const_int", kKindPointer, "int"},
      {kGnuCpp, kCppRvalueReference, "int", kKindPointer, "int"},
      {kGnuCpp, kCppReference, "s", kKindPointer | kKindStruct, ""},
      {kGnuCpp, kCppRvalueReference, "s", kKindPointer | kKindStruct, ""},
      {kVendor, kCppReference, "int", 0, "int"},  // followed only
      {kVendor, kCppRvalueReference, "int", 0, ""},  // no rule
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.producer << " " << c.code << " " << c.target);
    CppProgram p(c.producer);
    p.unit.Entry(kCppConst, {Ref("int")}, "const_int");
    p.unit.Entry(kCStruct, {Str("S"), Num(4)}, "s");
    p.Member("a", "int", 0);
    p.unit.Null();
    p.unit.Entry(c.code, {Num(4), Ref(c.target)}, "reference");
    p.Global("r", "reference", 0x100);
    p.unit.Null();
    const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* r = At(symbols, 0x100);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->records[0].kind, c.kind);
    EXPECT_EQ(r->records[0].typen.view(), c.typen);
    if ((c.kind & kKindStruct) != 0) {
      EXPECT_EQ(MemberText(*r), "1:a@0");
    }
  }
}

// void *, an unnamed enumeration and a typedef of one, as globals and as a
// function's parameters, through the symbol writer.
TEST(CppTypes, VoidPointersAndUnnamedEnumerationsAreWritten) {
  CppProgram p;
  p.unit.Entry(kCppVoidPointer, {Num(4)}, "void_pointer");
  p.unit.Entry(kCppUnnamedEnum, {Num(4)}, "anonymous_enum");
  p.unit.Entry(kCEnumerator, {Str("ROUTE_DROP"), Num(0)});
  p.unit.Null();
  p.unit.Entry(kCTypedef, {Str("alarm_level"), Ref("anonymous_enum")}, "alarm_level");
  p.Global("scratch_area", "void_pointer", 0x100);
  p.Global("route_policy", "anonymous_enum", 0x104);
  p.Global("level", "alarm_level", 0x108);
  p.unit.Entry(kCSubprogram, {Num(1), Str("memset"), Num(0x1100), Num(0x1140)});
  p.unit.Entry(kCParameter, {Str("target"), Ref("void_pointer"),
                             Block({static_cast<std::uint8_t>(kOpFbreg), 8})});
  p.unit.Entry(kCParameter, {Str("value"), Ref("alarm_level"),
                             Block({static_cast<std::uint8_t>(kOpFbreg), 12})});
  p.unit.Null();
  p.unit.Null();
  WalkHarness h(p.dw);
  h.UseSymbolWriter();
  h.Run();
  const std::string symbols = h.Files().symbols;
  const struct {
    const char* name;
    const char* typen;
    const char* kind;
  } cases[] = {
      {"scratch_area", "void", "POINTER "}, {"route_policy", "long", "SIMPLE "},
      {"level", "long", "SIMPLE "},        {"target", "void", "POINTER "},
      {"value", "long", "SIMPLE "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t at = symbols.find(std::string("+ name[") + c.name + "]");
    ASSERT_NE(at, std::string::npos);
    const std::string record = symbols.substr(at, symbols.find("=\r\n", at) - at);
    EXPECT_NE(record.find(std::string("+ typen[") + c.typen + "]"), std::string::npos) << record;
    EXPECT_NE(record.find(std::string("+ kind[") + c.kind + "]"), std::string::npos) << record;
  }
}

// Anonymous members (C11, and C++): their fields are listed as the
// enclosing structure's, at their offsets in it.
TEST(CppTypes, AnonymousMembersListTheirFieldsInTheEnclosingStructure) {
  CppProgram p;
  p.unit.Entry(kCStruct, {Str("channel"), Num(24)}, "channel");
  p.unit.Entry(kCppUnnamedUnion, {Num(4)}, "anonymous_union");
  p.Member("last", "int", 0);
  p.Member("bytes", "char", 0);
  p.unit.Null();
  p.unit.Entry(kCUnnamedStruct, {Num(8)}, "anonymous_struct");
  p.Member("sum", "int", 0);
  p.unit.Entry(kCUnnamedMember, {Ref("anonymous_union"), Block(MemberOffset(4))});
  p.unit.Null();
  p.Member("kind", "int", 0);
  p.unit.Entry(kCUnnamedMember, {Ref("anonymous_union"), Block(MemberOffset(4))});
  p.unit.Entry(kCUnnamedMember, {Ref("anonymous_struct"), Block(MemberOffset(8))});
  p.Member("level", "int", 16);
  p.unit.Null();
  p.Global("ch", "channel", 0x100);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* ch = Named(symbols, "ch");
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(MemberText(*ch), "1:kind@0 1:last@4 1:bytes@4 1:sum@8 1:last@C 1:bytes@C 1:level@10");
  for (std::size_t i = 1; i < ch->records.size(); ++i) {
    EXPECT_EQ(ch->records[i].kind & kKindStruct, 0u) << ch->records[i].name.view();
  }
}

// The viewer's struct field holds 33 characters: a template's name is cut.
TEST(CppTypes, LongStructTagNamesAreCutToTheStructField) {
  const std::string name = "Ring<net::Frame, 4, net::allocator<net::Frame>>";
  CppProgram p;
  p.unit.Entry(kCppClass, {Str(name), Num(4)}, "ring");
  p.Member("head_", "int", 0);
  p.unit.Null();
  p.Global("ring", "ring", 0x100);
  p.unit.Null();
  const std::vector<EmittedSymbol> symbols = Convert(p.dw);
  const EmittedSymbol* ring = Named(symbols, "ring");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->first_member_struct, name.substr(0, 33));
}

}  // namespace
}  // namespace quenmar::dwarf
