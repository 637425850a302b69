// The rules only GCC and LLVM units need, each on a small unit written with
// the forms those compilers use (strp names, ref4 types, flag_present,
// exprloc locations, constant high_pc). In the list of the abbreviations
// below, "flag" is flag_present, "len" a data4 high_pc, "off" sec_offset.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"
#include "elf/symbol_table.h"
#include "support/c_abbrevs.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

enum GnuAbbrev : std::uint32_t {
  kGUnit = 1,           // compile_unit (children): producer strp, name strp, low_pc, high_pc len
  kGRangesUnit,         // compile_unit (children): producer string, name string, low_pc, ranges off
  kGBase,               // base_type: byte_size data1, encoding data1, name strp
  kGVariable,           // variable: name strp, type ref4, external flag, location exprloc
  kGStaticVariable,     // variable: name string, type ref4, location exprloc
  kGDeclaration,        // variable: name strp, type ref4, external flag, declaration
  kGSpecification,      // variable: DW_AT_specification ref4, location exprloc
  kGSubprogram,         // subprogram (children): external flag, name strp, low_pc, high_pc len
  kGLlvmSubprogram,     // subprogram (children): low_pc, high_pc len, name strp, external flag
  kGRangesSubprogram,   // subprogram (children): external flag, name string, ranges off
  kGAbstract,           // subprogram: external flag, name string, inline data1
  kGConcrete,           // subprogram (children): abstract_origin ref4, low_pc, high_pc len
  kGStruct,             // structure_type (children): name string, byte_size data1
  kGStructDeclaration,  // structure_type: name string, declaration flag
  kGMember,             // member: name string, type ref4, data_member_location data1
  kGUnplacedMember,     // member: name string, type ref4
  kGBitMember,          // member: name, type ref4, byte_size, bit_size, data_bit_offset data1
  kGArray,              // array_type (children): type ref4
  kGUpperBound,         // subrange_type: type ref4, upper_bound data1
  kGBareSubrange,       // subrange_type: no attributes
  kGRestrict,           // restrict_type: type ref4
  kGAtomic,             // atomic_type: type ref4
  kGUnion,              // union_type (children): name string, byte_size data1
  kGWideCode = 300,     // variable: name string, type ref4, external flag, location exprloc
};

AbbrevTable& AddGnuAbbrevs(DwarfBuilder& builder) {
  AbbrevTable& t = builder.AddAbbrevTable();
  t.Add(kGUnit, kTagCompileUnit, true,
        {{kAtProducer, kFormStrp}, {kAtName, kFormStrp}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormData4}});
  t.Add(kGRangesUnit, kTagCompileUnit, true,
        {{kAtProducer, kFormString}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtRanges, kFormSecOffset}});
  t.Add(kGBase, kTagBaseType, false,
        {{kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}, {kAtName, kFormStrp}});
  t.Add(kGVariable, kTagVariable, false,
        {{kAtName, kFormStrp}, {kAtType, kFormRef4}, {kAtExternal, kFormFlagPresent},
         {kAtLocation, kFormExprloc}});
  t.Add(kGStaticVariable, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRef4}, {kAtLocation, kFormExprloc}});
  t.Add(kGDeclaration, kTagVariable, false,
        {{kAtName, kFormStrp}, {kAtType, kFormRef4}, {kAtExternal, kFormFlagPresent},
         {kAtDeclaration, kFormFlagPresent}});
  t.Add(kGSpecification, kTagVariable, false,
        {{kAtSpecification, kFormRef4}, {kAtLocation, kFormExprloc}});
  t.Add(kGSubprogram, kTagSubprogram, true,
        {{kAtExternal, kFormFlagPresent}, {kAtName, kFormStrp}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormData4}});
  t.Add(kGLlvmSubprogram, kTagSubprogram, true,
        {{kAtLowPc, kFormAddr}, {kAtHighPc, kFormData4}, {kAtName, kFormStrp},
         {kAtExternal, kFormFlagPresent}});
  t.Add(kGRangesSubprogram, kTagSubprogram, true,
        {{kAtExternal, kFormFlagPresent}, {kAtName, kFormString}, {kAtRanges, kFormSecOffset}});
  t.Add(kGAbstract, kTagSubprogram, false,
        {{kAtExternal, kFormFlagPresent}, {kAtName, kFormString}, {0x20, kFormData1}});
  t.Add(kGConcrete, kTagSubprogram, true,
        {{kAtAbstractOrigin, kFormRef4}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormData4}});
  t.Add(kGStruct, kTagStructureType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kGStructDeclaration, kTagStructureType, false,
        {{kAtName, kFormString}, {kAtDeclaration, kFormFlagPresent}});
  t.Add(kGMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRef4}, {kAtDataMemberLocation, kFormData1}});
  t.Add(kGUnplacedMember, kTagMember, false, {{kAtName, kFormString}, {kAtType, kFormRef4}});
  t.Add(kGBitMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRef4}, {kAtByteSize, kFormData1},
         {kAtBitSize, kFormData1}, {kAtDataBitOffset, kFormData1}});
  t.Add(kGArray, kTagArrayType, true, {{kAtType, kFormRef4}});
  t.Add(kGUpperBound, kTagSubrangeType, false,
        {{kAtType, kFormRef4}, {kAtUpperBound, kFormData1}});
  t.Add(kGBareSubrange, kTagSubrangeType, false, {});
  t.Add(kGRestrict, kTagRestrictType, false, {{kAtType, kFormRef4}});
  t.Add(kGAtomic, kTagAtomicType, false, {{kAtType, kFormRef4}});
  t.Add(kGUnion, kTagUnionType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kGWideCode, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRef4}, {kAtExternal, kFormFlagPresent},
         {kAtLocation, kFormExprloc}});
  return t;
}

// A GCC unit "g.c" of [0x1000, 0x1000 + 0x400) holding int.
struct GnuProgram {
  explicit GnuProgram(std::uint16_t version = 4, bool big_endian = true,
                      const char* producer = "GNU C17 12.2.0")
      : dw(big_endian), abbrevs(AddGnuAbbrevs(dw)), unit(dw.AddUnit(abbrevs, version)) {
    unit.Entry(kGUnit, {Str(producer), Str("/src/g.c"), Num(0x1000), Num(0x400)});
    unit.Entry(kGBase, {Num(4), Num(5), Str("int")}, "int");
  }
  void Global(const std::string& name, const std::string& type, std::uint32_t address = 0x100) {
    unit.Entry(kGVariable, {Str(name), Ref(type), Num(0), Block(AddrOp(dw, address))});
  }
  DwarfBuilder dw;
  AbbrevTable& abbrevs;
  DwarfUnit& unit;
};

struct Converted {
  SymbolRecord unit;
  std::vector<EmittedSymbol> symbols;
  std::string console;
};

// An ELF symbol the walk may look up: name, value, binding.
struct ElfEntry {
  const char* name;
  std::uint32_t value;
  std::uint8_t binding;
};

Converted Convert(const DwarfBuilder& dw, const std::vector<ElfEntry>& elf_symbols = {}) {
  WalkHarness h(dw);
  for (const ElfEntry& e : elf_symbols) h.elf_symbols().Add(e.name, e.value, e.binding);
  h.Run();
  Converted c;
  c.console = h.console;
  for (EmittedSymbol& s : h.emitted) {
    if (s.records[0].ident == kIdentUnit) {
      c.unit = s.records[0];
    } else {
      c.symbols.push_back(std::move(s));
    }
  }
  return c;
}

const EmittedSymbol* Named(const Converted& c, std::string_view name) {
  for (const EmittedSymbol& s : c.symbols) {
    if (s.records[0].name.view() == name) return &s;
  }
  return nullptr;
}

const EmittedSymbol* At(const Converted& c, std::uint32_t location) {
  for (const EmittedSymbol& s : c.symbols) {
    if (s.records[0].location == location) return &s;
  }
  return nullptr;
}

TEST(ForeignRules, StrpNamesRef4TypesAndExprlocAddresses) {
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian);
    GnuProgram p(4, big_endian);
    p.Global("g", "int", 0x2468);
    p.unit.Null();
    const Converted c = Convert(p.dw);
    EXPECT_EQ(c.unit.name.view(), "g.c");
    EXPECT_EQ(c.unit.fstart, 0x1000u);
    EXPECT_EQ(c.unit.fend, 0x1400u);  // high_pc as a length
    ASSERT_EQ(c.symbols.size(), 1u);
    const SymbolRecord& g = c.symbols[0].records[0];
    EXPECT_EQ(g.name.view(), "g");
    EXPECT_EQ(g.typen.view(), "int");
    EXPECT_EQ(g.one_byte, 4);
    EXPECT_EQ(g.ident, kIdentVariable);
    EXPECT_EQ(g.external, 1u);
    EXPECT_EQ(g.location, 0x2468u);
  }
}

// The same entries in a unit of a vendor compiler (DWARF 2, its own
// producer): a ref4 type is not followed, a strp name is not looked up and
// a data4 high_pc is no length.
TEST(ForeignRules, TheSameBytesInAVendorUnitKeepTheVendorRules) {
  GnuProgram p(2, true, "Renesas Optimizing Linkage Editor");
  p.Global("g", "int", 0x2468);
  p.unit.Null();
  const Converted c = Convert(p.dw);
  EXPECT_NE(c.unit.name.view(), "g.c");
  EXPECT_EQ(c.unit.fend, 0u);
  for (const EmittedSymbol& s : c.symbols) {
    EXPECT_NE(s.records[0].name.view(), "g");
    EXPECT_TRUE(s.records[0].typen.empty());
  }
}

TEST(ForeignRules, SpecificationAndAbstractOriginGiveNameExternalAndType) {
  GnuProgram p;
  p.unit.Entry(kGDeclaration, {Str("declared"), Ref("int"), Num(0), Num(0)}, "decl");
  p.unit.Entry(kGSpecification, {Ref("decl"), Block(AddrOp(p.dw, 0x300))});
  p.unit.Entry(kGAbstract, {Num(0), Str("inlined"), Num(3)}, "abstract");
  p.unit.Entry(kGConcrete, {Ref("abstract"), Num(0x1100), Num(0x40)});
  p.unit.Null();
  p.unit.Null();
  const Converted c = Convert(p.dw);
  const EmittedSymbol* declared = At(c, 0x300);
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(declared->records[0].name.view(), "declared");
  EXPECT_EQ(declared->records[0].typen.view(), "int");
  EXPECT_EQ(declared->records[0].external, 1u);
  EXPECT_EQ(declared->records[0].ident, kIdentVariable);
  EXPECT_EQ(declared->records[0].location, 0x300u);
  const EmittedSymbol* inlined = Named(c, "inlined");
  ASSERT_NE(inlined, nullptr);
  EXPECT_EQ(inlined->records[0].ident, kIdentProgram);
  EXPECT_EQ(inlined->records[0].location, 0x1100u);
}

// References that loop or lead outside the unit, indexes past their tables:
// the walk ends, reads nothing outside and keeps what it could read.
TEST(ForeignRules, HostileReferencesAndIndexes) {
  const std::uint32_t kLoop = 40, kStrxName = 41, kAddrxProgram = 42;
  const struct {
    const char* label;
    std::function<void(GnuProgram&)> add;
    std::uint32_t location;  // of the symbol looked at
    const char* name;
    const char* typen;
  } cases[] = {
      {"specification loop",
       [&](GnuProgram& p) {
         p.unit.Entry(kLoop, {Ref("b"), Str("a")}, "a");
         p.unit.Entry(kLoop, {Ref("a"), Str("b")}, "b");
         p.unit.Entry(kGSpecification, {Ref("a"), Block(AddrOp(p.dw, 0x300))});
       },
       0x300, "a", ""},
      {"type past the unit",
       [](GnuProgram& p) {
         p.unit.Entry(kGVariable, {Str("g"), Index(0x7FFF0), Num(0), Block(AddrOp(p.dw, 0x300))});
       },
       0x300, "g", ""},
      {"specification past the unit",
       [](GnuProgram& p) {
         p.unit.Entry(kGSpecification, {Index(0xFFFFFFF0u), Block(AddrOp(p.dw, 0x300))});
         p.unit.Entry(kGStaticVariable, {Str("after"), Ref("int"), Block(AddrOp(p.dw, 0x304))});
       },
       0x304, "after", "int"},
      {"strx past its table",
       [&](GnuProgram& p) {
         p.unit.Entry(kStrxName, {Index(5000), Ref("int"), Block(AddrOp(p.dw, 0x300))});
         p.unit.Entry(kGStaticVariable, {Str("after"), Ref("int"), Block(AddrOp(p.dw, 0x304))});
       },
       0x304, "after", "int"},
      {"addrx past its table",
       [&](GnuProgram& p) {
         p.unit.Entry(kAddrxProgram, {Str("f"), Index(77)});
         p.unit.Null();
         p.unit.Entry(kGStaticVariable, {Str("h"), Ref("int"), Block(AddrOp(p.dw, 0x300))});
       },
       0x300, "h", "int"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GnuProgram p(5);
    p.abbrevs.Add(kLoop, kTagVariable, false,
                  {{kAtSpecification, kFormRef4}, {kAtName, kFormString}});
    p.abbrevs.Add(kStrxName, kTagVariable, false,
                  {{kAtName, kFormStrx}, {kAtType, kFormRef4}, {kAtLocation, kFormExprloc}});
    p.abbrevs.Add(kAddrxProgram, kTagSubprogram, true,
                  {{kAtName, kFormString}, {kAtLowPc, kFormAddrx}});
    c.add(p);
    p.unit.Null();
    const Converted converted = Convert(p.dw);
    const EmittedSymbol* s = At(converted, c.location);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->records[0].name.view(), c.name);
    EXPECT_EQ(s->records[0].typen.view(), c.typen);
    // No name comes from a string the entry does not name.
    for (const EmittedSymbol& symbol : converted.symbols) {
      EXPECT_NE(symbol.records[0].name.view(), "GNU C17 12.2.0");
    }
  }
}

TEST(ForeignRules, ProgramKindFollowsTheWholeEntry) {
  const struct {
    const char* label;
    std::uint32_t code;
    std::vector<DwarfValue> values;
    std::uint32_t ident;
  } cases[] = {
      {"GCC order", kGSubprogram, {Num(0), Str("f"), Num(0x1100), Num(0x80)}, kIdentProgram},
      {"LLVM order", kGLlvmSubprogram, {Num(0x1100), Num(0x80), Str("f"), Num(0)},
       kIdentProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GnuProgram p;
    p.unit.Entry(c.code, c.values);
    p.unit.Entry(kGStaticVariable, {Str("s"), Ref("int"), Block(AddrOp(p.dw, 0x200))});
    p.unit.Null();
    p.unit.Null();
    const Converted converted = Convert(p.dw);
    const EmittedSymbol* f = Named(converted, "f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->records[0].ident, c.ident);
    EXPECT_EQ(f->records[0].location, 0x1100u);
    const EmittedSymbol* s = Named(converted, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->records[0].fstart, 0x1100u);  // the function's range: low_pc + length
    EXPECT_EQ(s->records[0].fend, 0x1180u);
  }
}

std::vector<const EmittedSymbol*> Programs(const Converted& c) {
  std::vector<const EmittedSymbol*> programs;
  for (const EmittedSymbol& s : c.symbols) {
    const std::uint32_t ident = s.records[0].ident;
    if (ident == kIdentProgram || ident == kIdentStaticProgram) programs.push_back(&s);
  }
  return programs;
}

// GCC writes a clone (f.part.0 and the like) as a concrete out-of-line
// instance of f's abstract instance, at the clone's address: the function
// there is the clone, named and bound as its ELF symbol says.
TEST(ForeignRules, ConcreteInstancesAtAClonesAddressTakeTheClonesName) {
  constexpr std::uint8_t kLocal = elf::kBindLocal, kGlobal = elf::kBindGlobal;
  const struct {
    const char* label;
    const char* function;  // the abstract instance's name (external)
    std::vector<ElfEntry> elf_symbols;
    const char* name;  // of the one function record
    std::uint32_t ident;
  } cases[] = {
      {"local part clone", "f", {{"f.part.0", 0x1100, kLocal}}, "f.part.0", kIdentStaticProgram},
      {"global isra clone", "f", {{"f.isra.0", 0x1100, kGlobal}}, "f.isra.0", kIdentProgram},
      {"clone after another name", "f",
       {{"label", 0x1100, kGlobal}, {"f.constprop.0", 0x1100, kLocal}}, "f.constprop.0",
       kIdentStaticProgram},
      {"cold part at the entry", "f", {{"f.cold", 0x1100, kLocal}}, "f.cold", kIdentStaticProgram},
      {"clone of a clone", "f", {{"f.constprop.0.isra.0", 0x1100, kLocal}},
       "f.constprop.0.isra.0", kIdentStaticProgram},
      {"C++ clone by its mangled name", "scramble",
       {{"ZN3net12_GLOBAL__N_18scrambleEjj.constprop.0", 0x1100, kLocal}},
       "scramble.constprop.0", kIdentStaticProgram},
      {"the function's own symbol there too", "f",
       {{"f.part.0", 0x1100, kLocal}, {"f", 0x1100, kGlobal}}, "f", kIdentProgram},
      {"another function's clone", "f", {{"g.part.0", 0x1100, kLocal}}, "f", kIdentProgram},
      {"a mangled name of another function", "scramble",
       {{"ZN3net10descrambleEjj.constprop.0", 0x1100, kLocal}}, "scramble", kIdentProgram},
      {"the clone elsewhere", "f", {{"f.part.0", 0x1200, kLocal}}, "f", kIdentProgram},
      {"no ELF symbols", "f", {}, "f", kIdentProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GnuProgram p;
    p.unit.Entry(kGAbstract, {Num(0), Str(c.function), Num(1)}, "abstract");
    p.unit.Entry(kGConcrete, {Ref("abstract"), Num(0x1100), Num(0x40)});
    p.unit.Entry(kGStaticVariable, {Str("s"), Ref("int"), Block(AddrOp(p.dw, 0x200))});
    p.unit.Null();
    p.unit.Null();
    const Converted converted = Convert(p.dw, c.elf_symbols);
    const std::vector<const EmittedSymbol*> programs = Programs(converted);
    ASSERT_EQ(programs.size(), 1u);
    const SymbolRecord& function = programs[0]->records[0];
    EXPECT_EQ(function.name.view(), c.name);
    EXPECT_EQ(function.ident, c.ident);
    EXPECT_EQ(function.location, 0x1100u);
    // A static program spans its unit, as every S_PROGRAM does.
    EXPECT_EQ(function.fstart, c.ident == kIdentStaticProgram ? 0x1000u : 0u);
    EXPECT_EQ(function.fend, c.ident == kIdentStaticProgram ? 0x1400u : 0u);
    const EmittedSymbol* s = Named(converted, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->records[0].fstart, 0x1100u);  // the local still has its function's range
    EXPECT_EQ(s->records[0].fend, 0x1140u);
  }
}

// An abstract instance has no code: only its concrete instances are
// functions, wherever ELF symbols of similar names stand.
TEST(ForeignRules, AbstractInstancesWithoutCodeWriteNoFunction) {
  const std::vector<ElfEntry> elf_symbols = {
      {"f.part.0", 0x1100, elf::kBindLocal}, {"f", 0x1300, elf::kBindGlobal}};
  for (const bool concrete : {false, true}) {
    SCOPED_TRACE(concrete);
    GnuProgram p;
    p.unit.Entry(kGAbstract, {Num(0), Str("f"), Num(3)}, "abstract");
    if (concrete) {
      p.unit.Entry(kGConcrete, {Ref("abstract"), Num(0x1100), Num(0x40)});
      p.unit.Null();
    }
    p.unit.Null();
    const Converted converted = Convert(p.dw, elf_symbols);
    const std::vector<const EmittedSymbol*> programs = Programs(converted);
    ASSERT_EQ(programs.size(), concrete ? 1u : 0u);
    if (concrete) {
      EXPECT_EQ(programs[0]->records[0].name.view(), "f.part.0");
      EXPECT_EQ(programs[0]->records[0].location, 0x1100u);
    }
  }
}

// A function whose address is 0 (code the linker dropped) takes an ELF
// address only from the symbol of exactly its name (variables:
// EmitSymbol.ExactElfNamesTakeNoLongerName).
TEST(ForeignRules, SymbolsWithoutAddressTakeOnlyTheirExactElfName) {
  const struct {
    const char* label;
    std::vector<ElfEntry> elf_symbols;
    std::optional<std::uint32_t> location;  // none: not written
  } cases[] = {
      {"exact name after a longer one",
       {{"counter2", 0x20, elf::kBindGlobal}, {"counter", 0x10, elf::kBindGlobal}}, 0x10},
      {"only a longer name", {{"counter2", 0x20, elf::kBindGlobal}}, std::nullopt},
      {"only a clone", {{"counter.part.0", 0x30, elf::kBindLocal}}, std::nullopt},
      {"no ELF symbols", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GnuProgram p;
    const std::uint32_t kTypedSubprogram = 43;
    p.abbrevs.Add(kTypedSubprogram, kTagSubprogram, true,
                  {{kAtExternal, kFormFlagPresent}, {kAtName, kFormString}, {kAtType, kFormRef4},
                   {kAtLowPc, kFormAddr}, {kAtHighPc, kFormData4}});
    p.unit.Entry(kTypedSubprogram, {Num(0), Str("counter"), Ref("int"), Num(0), Num(0x10)});
    p.unit.Null();
    p.unit.Null();
    const Converted converted = Convert(p.dw, c.elf_symbols);
    const EmittedSymbol* counter = Named(converted, "counter");
    if (!c.location) {
      EXPECT_EQ(counter, nullptr);
      continue;
    }
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->records[0].location, *c.location);
    EXPECT_EQ(counter->records[0].ident, kIdentProgram);
  }
}

// .debug_ranges (DWARF 4): address pairs after the unit's base, a pair of
// all-ones setting a new base, two zeros ending the list.
std::vector<std::uint8_t> RangesSection(bool big_endian) {
  ByteWriter w(big_endian);
  w.U32(0x2000).U32(0x2100).U32(0x1000).U32(0x1080).U32(0).U32(0);      // the unit, at 0
  w.U32(0xFFFFFFFF).U32(0x1000).U32(0x100).U32(0x180).U32(0).U32(0x40)  // the function, at 24
      .U32(0).U32(0);
  return w.bytes();
}

// .debug_rnglists (DWARF 5): the same lists as start_end and offset_pair entries.
std::vector<std::uint8_t> RngListsSection(bool big_endian) {
  ByteWriter w(big_endian);
  w.U32(0).U16(5).U8(4).U8(0).U32(0);
  const std::size_t unit_list = w.size();
  w.U8(6).U32(0x2000).U32(0x2100).U8(6).U32(0x1000).U32(0x1080).U8(0);
  const std::size_t function_list = w.size();
  w.U8(5).U32(0x1000).U8(4).ULEB(0x100).ULEB(0x180).U8(4).ULEB(0).ULEB(0x40).U8(0);
  w.PatchU32(0, static_cast<std::uint32_t>(w.size() - 4));
  EXPECT_EQ(unit_list, 12u);
  EXPECT_EQ(function_list, 12u + 19u);
  return w.bytes();
}

TEST(ForeignRules, RangesGiveTheUnitAndFunctionTheirSpan) {
  const struct {
    std::uint16_t version;
    std::uint32_t unit_list;
    std::uint32_t function_list;
  } cases[] = {{4, 0, 24}, {5, 12, 31}};
  for (const auto& c : cases) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE(std::to_string(c.version) + (big_endian ? " BE" : " LE"));
      DwarfBuilder dw(big_endian);
      const AbbrevTable& t = AddGnuAbbrevs(dw);
      DwarfUnit& unit = dw.AddUnit(t, c.version);
      unit.Entry(kGRangesUnit, {Str("GNU C17"), Str("r.c"), Num(0), Num(c.unit_list)});
      unit.Entry(kGBase, {Num(4), Num(5), Str("int")}, "int");
      unit.Entry(kGRangesSubprogram, {Num(0), Str("split"), Num(c.function_list)});
      unit.Entry(kGStaticVariable, {Str("s"), Ref("int"), Block(AddrOp(dw, 0x200))});
      unit.Null();
      unit.Null();
      if (c.version < 5) {
        dw.SetSection(".debug_ranges", RangesSection(big_endian));
      } else {
        dw.SetSection(".debug_rnglists", RngListsSection(big_endian));
      }
      const Converted converted = Convert(dw);
      EXPECT_EQ(converted.unit.fstart, 0x1000u);
      EXPECT_EQ(converted.unit.fend, 0x2100u);
      const EmittedSymbol* split = Named(converted, "split");
      ASSERT_NE(split, nullptr);
      EXPECT_EQ(split->records[0].location, 0x1100u);  // the first range's begin
      EXPECT_EQ(split->records[0].ident, kIdentProgram);
      const EmittedSymbol* s = Named(converted, "s");
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->records[0].fstart, 0x1000u);
      EXPECT_EQ(s->records[0].fend, 0x1180u);
    }
  }
}

// A list that runs off its section ends there; an offset past the section
// finds no range and leaves the unit as its low_pc made it.
TEST(ForeignRules, RangesCutOffOrPastTheSectionReadNothingOutside) {
  for (const std::uint32_t offset : {0u, 8u, 0x7FFFFFF0u}) {
    SCOPED_TRACE(offset);
    DwarfBuilder dw;
    const AbbrevTable& t = AddGnuAbbrevs(dw);
    DwarfUnit& unit = dw.AddUnit(t, 4);
    unit.Entry(kGRangesUnit, {Str("GNU C17"), Str("r.c"), Num(0), Num(offset)});
    unit.Null();
    ByteWriter w(true);
    w.U32(0x1000).U32(0x1080).U32(0x2000);  // the second pair cut in half
    dw.SetSection(".debug_ranges", w.bytes());
    const Converted converted = Convert(dw);
    EXPECT_EQ(converted.unit.name.view(), "r.c");
    // From 0: the whole first pair; the cut pair reads as (0x2000, 0), an
    // empty range. From 8 only the cut pair is left.
    EXPECT_EQ(converted.unit.fstart, offset == 0 ? 0x1000u : 0u);
    EXPECT_EQ(converted.unit.fend, offset == 0 ? 0x1080u : 0u);
  }
}

TEST(ForeignRules, MembersAtConstantOffsetsBitFieldsAndUnionMembers) {
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian);
    GnuProgram p(4, big_endian);
    p.unit.Entry(kGStruct, {Str("S"), Num(12)}, "S");
    p.unit.Entry(kGMember, {Str("a"), Ref("int"), Num(0)});
    p.unit.Entry(kGMember, {Str("b"), Ref("int"), Num(4)});
    // int bf : 3 starting 37 bits in: the int at byte 4, 5 bits into it.
    p.unit.Entry(kGBitMember, {Str("bf"), Ref("int"), Num(4), Num(3), Num(37)});
    p.unit.Null();
    p.unit.Entry(kGUnion, {Str("U"), Num(4)}, "U");
    p.unit.Entry(kGUnplacedMember, {Str("i"), Ref("int")});
    p.unit.Entry(kGUnplacedMember, {Str("j"), Ref("int")});
    p.unit.Null();
    p.Global("s", "S");
    p.Global("u", "U", 0x200);
    p.unit.Null();
    const Converted c = Convert(p.dw);
    const EmittedSymbol* s = Named(c, "s");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->records.size(), 4u);
    EXPECT_EQ(s->records[0].struct_len, 12u);
    EXPECT_EQ(s->records[1].name.view(), "a");
    EXPECT_EQ(s->records[1].location, 0u);
    EXPECT_EQ(s->records[2].location, 4u);
    const SymbolRecord& bf = s->records[3];
    EXPECT_EQ(bf.name.view(), "bf");
    EXPECT_EQ(bf.location, 4u);
    EXPECT_EQ(bf.bit_size, 3u);
    EXPECT_EQ(bf.bit_off, big_endian ? 5u : 24u);  // from the most significant bit
    EXPECT_NE(bf.kind & kKindBit, 0u);
    const EmittedSymbol* u = Named(c, "u");
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->records.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(u->records[i].ident, kIdentMember);
      EXPECT_EQ(u->records[i].location, 0u);
      EXPECT_EQ(u->records[i].located, 1);
    }
  }
}

// A structure only declared (no children) lends no members: the entries
// after it are not taken for them.
TEST(ForeignRules, DeclaredStructureIsNotScannedForMembers) {
  GnuProgram p;
  p.unit.Entry(kGStructDeclaration, {Str("Opaque"), Num(0)}, "opaque");
  p.unit.Entry(kGStruct, {Str("T"), Num(4)}, "T");
  p.unit.Entry(kGMember, {Str("t"), Ref("int"), Num(0)});
  p.unit.Null();
  p.unit.Entry(kGStaticVariable, {Str("o"), Ref("opaque"), Block(AddrOp(p.dw, 0x300))});
  p.unit.Null();
  const Converted c = Convert(p.dw);
  const EmittedSymbol* o = Named(c, "o");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->records.size(), 1u);
}

TEST(ForeignRules, ArrayDimensionsAndQualifiers) {
  const struct {
    const char* label;
    std::vector<std::uint32_t> subranges;  // kGUpperBound (upper 9) or kGBareSubrange
    std::uint32_t qualifier;               // 0, kGRestrict or kGAtomic in front of the type
    std::vector<std::int32_t> ele;
  } cases[] = {
      {"upper bound only", {kGUpperBound}, 0, {1, 10}},
      {"two dimensions", {kGUpperBound, kGUpperBound}, 0, {2, 10, 10}},
      {"bare subrange keeps the symbol", {kGBareSubrange}, 0, {0}},
      {"restrict", {}, kGRestrict, {0}},
      {"atomic", {}, kGAtomic, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GnuProgram p;
    std::string type = "int";
    if (!c.subranges.empty()) {
      p.unit.Entry(kGArray, {Ref("int")}, "array");
      for (const std::uint32_t code : c.subranges) {
        if (code == kGUpperBound) {
          p.unit.Entry(code, {Ref("int"), Num(9)});
        } else {
          p.unit.Entry(code, {});
        }
      }
      p.unit.Null();
      type = "array";
    }
    if (c.qualifier != 0) {
      p.unit.Entry(c.qualifier, {Ref(type)}, "qualified");
      type = "qualified";
    }
    p.Global("v", type);
    p.unit.Null();
    const Converted converted = Convert(p.dw);
    const EmittedSymbol* v = Named(converted, "v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->records[0].typen.view(), "int");
    for (std::size_t i = 0; i < c.ele.size(); ++i) EXPECT_EQ(v->records[0].ele[i], c.ele[i]);
  }
}

TEST(ForeignRules, GccIntegerNamesTakeTheVendorSpelling) {
  const struct {
    const char* gcc;
    const char* vendor;
  } cases[] = {{"long unsigned int", "unsigned long"}, {"short int", "short"},
               {"char", "char"}, {"float", "float"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gcc);
    GnuProgram p;
    p.unit.Entry(kGBase, {Num(4), Num(7), Str(c.gcc)}, "t");
    p.Global("v", "t");
    p.unit.Null();
    const Converted converted = Convert(p.dw);
    const EmittedSymbol* v = Named(converted, "v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->records[0].typen.view(), c.vendor);
  }
}

// A DWARF 5 type unit comes first: it is stepped over whole, and the
// compile unit after it is read with its strx names, addrx addresses,
// implicit_const sizes and an abbreviation code above 127.
TEST(ForeignRules, Dwarf5UnitsAfterATypeUnit) {
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian);
    DwarfBuilder dw(big_endian);
    AbbrevTable& t = AddGnuAbbrevs(dw);
    t.Add(50, kTagCompileUnit, true,
          {{kAtProducer, kFormStrx1}, {kAtName, kFormStrx2}, {kAtLowPc, kFormAddrx1},
           {kAtHighPc, kFormData4}});
    t.Add(51, kTagBaseType, false,
          {{kAtName, kFormStrx1}, {kAtByteSize, kFormImplicitConst, 2}, {kAtEncoding, kFormData1}});
    t.Add(52, kTagSubprogram, true,
          {{kAtName, kFormStrx3}, {kAtExternal, kFormFlagPresent}, {kAtLowPc, kFormAddrx},
           {kAtHighPc, kFormData4}});
    DwarfUnit& types = dw.AddTypeUnit(t, 0x0123456789ABCDEFu);
    types.Entry(kGBase, {Num(4), Num(5), Str("int")});
    types.Entry(kGVariable, {Str("in_type_unit"), Index(0), Num(0), Block(AddrOp(dw, 0x500))});
    types.Null();
    DwarfUnit& unit = dw.AddUnit(t, 5);
    unit.Entry(50, {Str("clang version 14"), Str("v5.c"), Num(0x3000), Num(0x100)});
    unit.Entry(51, {Str("short"), Num(0), Num(5)}, "short");
    unit.Entry(kGWideCode, {Str("wide"), Ref("short"), Num(0), Block(AddrOp(dw, 0x600))});
    unit.Entry(52, {Str("main"), Num(0), Num(0x3010), Num(0x20)});
    unit.Null();
    unit.Null();
    const Converted c = Convert(dw);
    EXPECT_EQ(c.unit.name.view(), "v5.c");
    EXPECT_EQ(c.unit.fstart, 0x3000u);
    EXPECT_EQ(c.unit.fend, 0x3100u);
    EXPECT_EQ(Named(c, "in_type_unit"), nullptr);
    const EmittedSymbol* wide = Named(c, "wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->records[0].typen.view(), "short");
    EXPECT_EQ(wide->records[0].one_byte, 2);
    EXPECT_EQ(wide->records[0].location, 0x600u);
    const EmittedSymbol* main_program = Named(c, "main");
    ASSERT_NE(main_program, nullptr);
    EXPECT_EQ(main_program->records[0].ident, kIdentProgram);
    EXPECT_EQ(main_program->records[0].location, 0x3010u);
  }
}

// Every table steps over an implicit_const value, so a vendor table that
// holds one still finds the declarations after it.
TEST(ForeignRules, ImplicitConstInAVendorTableShiftsNothing) {
  DwarfBuilder dw;
  AbbrevTable& t = dw.AddAbbrevTable();
  t.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}});
  t.Add(2, kTagBaseType, false, {{kAtName, kFormString}, {kAtByteSize, kFormImplicitConst, -200}});
  t.Add(3, kTagBaseType, false,
        {{kAtName, kFormString}, {kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}});
  t.Add(4, kTagVariable, false,
        {{kAtName, kFormString}, {kAtExternal, kFormFlag}, {kAtType, kFormRefAddr},
         {kAtLocation, kFormBlock1}});
  DwarfUnit& unit = dw.AddUnit(t, 2);
  unit.Entry(1, {Str("v.c")});
  unit.Entry(3, {Str("int"), Num(4), Num(5)}, "int");
  unit.Entry(4, {Str("g"), Num(1), Ref("int"), Block(AddrOp(dw, 0x100))});
  unit.Null();
  const Converted c = Convert(dw);
  const EmittedSymbol* g = Named(c, "g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->records[0].typen.view(), "int");
  EXPECT_EQ(g->records[0].one_byte, 4);
  EXPECT_EQ(g->records[0].location, 0x100u);
}

}  // namespace
}  // namespace quenmar::dwarf
