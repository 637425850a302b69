// The output test of a converted symbol and what EmitSymbol writes for it.
#include "dwarf/symbols/symbol_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "dwarf/symbols/symbol_writer_fixture.h"

namespace quenmar::dwarf {
namespace {

using quenmar::testing::Crlf;
using testing::Member;
using testing::StructTyped;
using testing::Variable;
using testing::WriterRun;

// The table starts from one good record, the variable g at 0x40 of type int, and setup spoils or
// changes it for its row. The location is compared in rejected rows too, because SymbolWanted does
// more than answer: where it finds an ELF symbol it stores that symbol's address in the record.
struct WantedCase {
  const char* what;
  // Takes the run as well as the record, since some rows depend on an option or on the ELF
  // symbols.
  std::function<void(WriterRun&, SymbolRecord&)> setup;
  bool wanted;
  std::uint32_t location_after;
};

TEST(SymbolWanted, OutputTest) {
  const WantedCase cases[] = {
      {"an address is enough", [](WriterRun&, SymbolRecord& r) { r.ident = 0; }, true, 0x40},
      {"no kind", [](WriterRun&, SymbolRecord& r) { r.location = 0; r.ident = 0; }, false, 0},
      {"no type name and no type bits",
       [](WriterRun&, SymbolRecord& r) {
         // The address has to go first: as the first row shows, a record with an address is wanted
         // even with ident 0, and that would hide what this row tests.
         r.location = 0;
         r.ident = kIdentLocalRegister;
         r.typen.clear();
       },
       false, 0},
      {"a compilation unit",
       [](WriterRun&, SymbolRecord& r) {
         // Replaces the whole record, so that the address and type name of g are gone. A name, an
         // ident and a code range are left, and they do not make a unit wanted.
         r = SymbolRecord{};
         r.name = "main.c";
         r.ident = kIdentUnit;
         r.fstart = 0x100;
         r.fend = 0x200;
       },
       false, 0},
      {"type bits without a type name",
       [](WriterRun&, SymbolRecord& r) {
         r.location = 0;
         r.ident = kIdentLocalFrame;
         r.typen.clear();
         // The pointer bit is what replaces the missing type name here; location and type name are
         // both empty.
         r.kind = kKindPointer;
       },
       true, 0},
      {"-x drops a structure local",
       [](WriterRun& w, SymbolRecord& r) {
         w.options.no_local_structs = kOn;
         r.location = 0;
         r.ident = kIdentLocalRegister;
         r.kind = kKindStruct;
       },
       false, 0},
      {"-x keeps a structure global found in the ELF symbols",
       [](WriterRun& w, SymbolRecord& r) {
         w.options.no_local_structs = kOn;
         // The result 0x900 shows two things at once: -x spares the structure because it is no
         // local, and the lookup still fills in its address.
         w.elf_symbols.Add("g", 0x900);
         r.location = 0;
         r.kind = kKindStruct;
       },
       true, 0x900},
      {"-x keeps a local that is no structure",
       [](WriterRun& w, SymbolRecord& r) {
         w.options.no_local_structs = kOn;
         r.location = 0;
         r.ident = kIdentLocalRegister;
       },
       true, 0},
      {"a variable without address that the ELF symbols lack",
       [](WriterRun& w, SymbolRecord& r) {
         // The list is not empty but holds no name beginning with g, so the lookup fails and the
         // location stays 0.
         w.elf_symbols.Add("other", 0x10);
         r.location = 0;
       },
       false, 0},
      {"the first ELF symbol that begins with the name gives the address",
       [](WriterRun& w, SymbolRecord& r) {
         // The order of these three calls decides the result. "_g" contains the name but does not
         // begin with it, "g_max" does and comes next, so 0x20 is taken and the exact "g" at 0x30
         // is not reached.
         w.elf_symbols.Add("_g", 0x10);
         w.elf_symbols.Add("g_max", 0x20);
         w.elf_symbols.Add("g", 0x30);
         r.location = 0;
       },
       true, 0x20},
      {"the prefix is compared exactly",
       [](WriterRun& w, SymbolRecord& r) {
         w.elf_symbols.Add("G", 0x10);
         r.location = 0;
       },
       false, 0},
      {"a static function looks its address up too",
       [](WriterRun& w, SymbolRecord& r) {
         w.elf_symbols.Add("g", 0x44);
         r.location = 0;
         r.ident = kIdentStaticProgram;
       },
       true, 0x44},
      {"LOCAL_S looks its address up",
       [](WriterRun& w, SymbolRecord& r) {
         r.location = 0;
         r.ident = kIdentLocalStatic;
         // Adding the symbol after the record is changed makes no difference, because the lookup
         // happens later, inside SymbolWanted.
         w.elf_symbols.Add("g", 0x48);
       },
       true, 0x48},
      {"PROGRAM without address and ELF symbol",
       [](WriterRun&, SymbolRecord& r) {
         r.location = 0;
         r.ident = kIdentProgram;
       },
       false, 0},
      {"NON needs no address",
       [](WriterRun&, SymbolRecord& r) {
         r.location = 0;
         // Location 0 with no ELF symbols would reject a VARIABLE or a PROGRAM; NON is accepted
         // and its location stays 0.
         r.ident = kIdentNon;
       },
       true, 0},
      {"a label at 0", [](WriterRun&, SymbolRecord& r) { r.location = 0; r.ident = kIdentLabel; },
       true, 0},
  };
  // A new run per row keeps options and ELF symbols of one row from reaching the next.
  for (const WantedCase& c : cases) {
    WriterRun w;
    w.record(0) = Variable("g", 0x40, "int", 4);
    c.setup(w, w.record(0));
    // Must come before the location check, since this call is what writes the looked-up address.
    EXPECT_EQ(SymbolWanted(w.dwarf, *w.state), c.wanted) << c.what;
    EXPECT_EQ(w.record(0).location, c.location_after) << c.what;
  }
}

TEST(EmitSymbol, CntTakesTheAddressOfCntMax) {
  WriterRun w;
  w.elf_symbols.Add("cnt_max", 0x2004);
  w.elf_symbols.Add("cnt", 0x2000);
  // Location 0 is what leads to the ELF lookup. By prefix, cnt_max at 0x2004 matches before cnt at
  // 0x2000, so the block below shows the address of the longer name.
  w.record(0) = Variable("cnt", 0, "int", 4);
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  EXPECT_EQ(w.symbol_file.contents(),
            Crlf(": index[0]\n+ nest[0]\n+ name[cnt]\n+ location[0x2004]\n+ typen[int]\n"
                 "+ ident[VARIABLE]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n"
                 "+ one_byte[4]\n+ total_byte[4]\n=\n"));
}

// The symbols of GCC and LLVM units: cnt is not cnt_max, nor a clone of it.
TEST(EmitSymbol, ExactElfNamesTakeNoLongerName) {
  const struct {
    const char* label;
    std::vector<const char*> elf_names;  // at 0x2000, 0x2004, ...
    int written;
    std::uint32_t location;
  } cases[] = {
      {"exact name after a longer one", {"cnt_max", "cnt"}, 1, 0x2004},
      {"only longer names", {"cnt_max", "cnt.part.0"}, 0, 0},
      {"no letter case folded", {"CNT"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriterRun w;
    // Switches the lookup from prefix to whole name. In the first row cnt_max gets 0x2000 and cnt
    // 0x2004, so the expected 0x2004 is the address of cnt itself, unlike in the test above.
    w.state->exact_elf_names = true;
    std::uint32_t value = 0x2000;
    for (const char* name : c.elf_names) {
      w.elf_symbols.Add(name, value);
      // Steps of 4 give the names different addresses, so the location tells which entry was
      // matched.
      value += 4;
    }
    w.record(0) = Variable("cnt", 0, "int", 4);
    EXPECT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), c.written);
    EXPECT_EQ(w.record(0).location, c.location);
  }
}

TEST(EmitSymbol, UnwantedSymbolWritesNothing) {
  WriterRun w;
  w.record(0) = Variable("lost", 0, "int", 4);
  EXPECT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 0);
  EXPECT_EQ(w.symbol_file.contents(), "");
}

// A structure variable s of the structure at entry 0x80 { int a; int b; }.
void FillStructVariable(WriterRun& w, const std::string& name, std::uint32_t location) {
  // Variable and members are tied together by the entry 0x80, which all three records carry.
  w.record(0) = StructTyped(Variable(name, location, "", 8), 0x80, 8);
  w.record(1) = Member("a", 0x80, 0, "int", 4);
  w.record(2) = Member("b", 0x80, 4, "int", 4);
  // This is the index of the last record in use, not a count: record 0 is the variable, 1 and 2
  // are its members.
  w.state->highest_used = 2;
}

// Builds the text with plain line feeds, so callers pass it through Crlf before comparing. The
// type reads void because FillStructVariable leaves the type name empty.
std::string StructVariableBlock(const std::string& name, std::uint32_t location, int mebtop,
                                int mebend) {
  return ": index[0]\n+ nest[0]\n+ name[" + name + "]\n+ location[" +
         FormatText("0x%X", location) +
         "]\n+ typen[void]\n+ ident[VARIABLE]\n+ kind[STRUCT ]\n+ mebtop[" +
         std::to_string(mebtop) + "]\n+ mebend[" + std::to_string(mebend) +
         "]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[8]\n+ total_byte[8]\n+ struct_len[8]\n=\n";
}

TEST(EmitSymbol, StructureMembersLeaveTheSymbolFile) {
  WriterRun w;  // without the member store: no list indices
  FillStructVariable(w, "s", 0x3000);
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  EXPECT_EQ(w.symbol_file.contents(), Crlf(StructVariableBlock("s", 0x3000, 0, 0)));
  // The member records end up without names and get no blocks in the file, unlike the named
  // records q and r in a later test, which are written as symbols of their own.
  EXPECT_TRUE(w.record(1).name.empty());
  EXPECT_TRUE(w.record(2).name.empty());
}

TEST(EmitSymbol, StructureVariableOfTwoUnitsIsWrittenOnce) {
  WriterRun w;
  std::string expected;
  const auto emit = [&](const std::string& name, std::uint32_t location) {
    // The list of written structure variables is kept in w.dwarf and outlasts this call; otherwise
    // the repeated s below would be written again.
    w.NextSymbol();
    FillStructVariable(w, name, location);
    return EmitSymbol(w.dwarf, *w.state, w.symbol_file);
  };
  EXPECT_EQ(emit("s", 0x3000), 1);
  expected += StructVariableBlock("s", 0x3000, 0, 0);
  EXPECT_EQ(emit("s", 0x3000), 0);  // the same variable from another unit
  EXPECT_EQ(emit("S", 0x3000), 0);  // names match without regard to case
  EXPECT_EQ(emit("s", 0x3008), 1);  // another address: another variable
  expected += StructVariableBlock("s", 0x3008, 0, 0);
  EXPECT_EQ(emit("s_", 0x3000), 1);  // the listed name must end where the new one ends
  expected += StructVariableBlock("s_", 0x3000, 0, 0);
  // Comparing the whole file also proves that the two calls returning 0 added no text.
  EXPECT_EQ(w.symbol_file.contents(), Crlf(expected));
}

// Applies one change at a time to an otherwise identical second variable. A return of 1 means that
// the changed value alone was enough to make it a different variable.
TEST(EmitSymbol, DuplicateTestComparesEveryListedValue) {
  const std::function<void(SymbolRecord&)> changes[] = {
      [](SymbolRecord& r) { r.ident = kIdentLocalStatic; },
      [](SymbolRecord& r) { r.kind |= kKindArray; },
      [](SymbolRecord& r) { r.fstart = 1; },
      [](SymbolRecord& r) { r.fend = 1; },
      [](SymbolRecord& r) { r.one_byte = 9; },
      [](SymbolRecord& r) { r.total_byte = 9; },
      [](SymbolRecord& r) { r.regcode = 0x50; },
  };
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    WriterRun w;
    FillStructVariable(w, "s", 0x3000);
    ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
    w.NextSymbol();
    FillStructVariable(w, "s", 0x3000);
    // Has to follow FillStructVariable, which would overwrite the change.
    changes[k](w.record(0));
    EXPECT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1) << "change " << k;
  }
}

TEST(EmitSymbol, OnlyVariablesAreListed) {
  WriterRun w;
  for (int pass = 0; pass < 2; ++pass) {
    w.NextSymbol();
    FillStructVariable(w, "ls", 0x3000);
    // Both passes emit the same record, yet both return 1: a LOCAL_S is neither listed nor held
    // back as a duplicate.
    w.record(0).ident = kIdentLocalStatic;
    EXPECT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1) << pass;
  }
  EXPECT_EQ(w.dwarf.struct_variables.size(), 0u);
}

TEST(EmitSymbol, StructVariableListHolds2000) {
  WriterRun w;
  SymbolState& state = *w.state;
  // One more than the list holds. The addresses lie 8 apart, so no two of them are duplicates, and
  // the last one, at 0x13E80, must still be written although it finds no room.
  for (std::uint32_t k = 0; k < 2001; ++k) {
    state.table[0] = StructTyped(Variable("v", 0x10000 + 8 * k, "", 8), 0x80, 8);
    ASSERT_EQ(EmitSymbol(w.dwarf, state, w.symbol_file), 1) << k;
  }
  EXPECT_EQ(w.dwarf.struct_variables.size(), 2000u);
  // The address 0x13E78 took the last place in the list, so its repeat is recognised.
  state.table[0] = StructTyped(Variable("v", 0x10000 + 8 * 1999, "", 8), 0x80, 8);
  EXPECT_EQ(EmitSymbol(w.dwarf, state, w.symbol_file), 0);  // listed
  state.table[0] = StructTyped(Variable("v", 0x10000 + 8 * 2000, "", 8), 0x80, 8);
  EXPECT_EQ(EmitSymbol(w.dwarf, state, w.symbol_file), 1);  // came after the list was full
}

TEST(EmitSymbol, NonStructureVariableWithoutAddressIsNotWritten) {
  WriterRun w(WriterRun::Store::kPresent);
  FillStructVariable(w, "n", 0);
  w.record(0).ident = kIdentNon;
  w.record(0).located = 0;
  // The return value 1 says that the symbol was accepted, not that text was written: the file
  // stays empty.
  EXPECT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  EXPECT_EQ(w.symbol_file.contents(), "");
  EXPECT_EQ(w.dwarf.members.count(), 2u);  // its members were stored all the same
}

TEST(EmitSymbol, WorkingRecordsOfOtherSymbolsAreWrittenAfterIt) {
  WriterRun w;
  w.record(0) = Variable("p", 0x10, "char", 1);
  w.record(1) = Variable("q", 0x11, "char", 1);
  w.record(3) = Variable("r", 0x12, "char", 1);  // one past the highest record used
  // Record 3 is still expected in the file, so the pass over the working records has to go to
  // highest_used + 1.
  w.state->highest_used = 2;
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  const std::string& text = w.symbol_file.contents();
  EXPECT_NE(text.find(": index[0]\r\n+ nest[0]\r\n+ name[p]"), std::string::npos);
  EXPECT_NE(text.find(": index[1]\r\n+ nest[0]\r\n+ name[q]"), std::string::npos);
  EXPECT_NE(text.find(": index[3]\r\n+ nest[0]\r\n+ name[r]"), std::string::npos);
}

TEST(EmitSymbol, StaticCopiesFollowWithTheirOwnIndices) {
  WriterRun w;
  SymbolRecord s = Variable("s", 0x500, "char", 1);
  s.ident = kIdentLocalStatic;
  s.fstart = 0x100;
  s.fend = 0x180;
  w.record(0) = s;
  SymbolRecord copy = s;
  copy.ident = kIdentVariable;
  copy.name = "s@f";
  // Copies live in the same table from kStaticCopyBase on, and static_copy_count tells how many of
  // them are set.
  w.record(kStaticCopyBase) = copy;
  copy.name = "s@g";
  w.record(kStaticCopyBase + 1) = copy;
  w.state->static_copy_count = 2;
  // Returns 1 although three blocks are written; the copies are not counted.
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  const std::string block_tail =
      "+ location[0x500]\n+ typen[char]\n+ ident[%s]\n+ kind[SIMPLE ]\n"
      "+ fstart[0x100]\n+ fend[0x180]\n+ one_byte[1]\n+ total_byte[1]\n=\n";
  // The printed index of a copy counts from 0 within the copies, so ": index[0]" appears twice,
  // for s and for s@f.
  const auto block = [&](int index, const char* name, const char* ident) {
    return FormatText(": index[%d]\n+ nest[0]\n+ name[%s]\n", index, name) +
           FormatText(block_tail.c_str(), ident);
  };
  EXPECT_EQ(w.symbol_file.contents(),
            Crlf(block(0, "s", "LOCAL_S") + block(0, "s@f", "VARIABLE") +
                 block(1, "s@g", "VARIABLE")));
}

TEST(EmitSymbol, FirstStaticCopyOfAStructureSharesTheMemberList) {
  WriterRun w(WriterRun::Store::kPresent);
  // Its members take places 0 and 1 of the store, so the next list starts at 2. Without them it
  // would start at 0, which could not be told from indices that were not set.
  FillStructVariable(w, "earlier", 0x2000);  // puts two records in front
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  w.NextSymbol();
  w.record(0) = StructTyped(Variable("ss", 0x600, "", 4), 0x90, 4);
  w.record(0).ident = kIdentLocalStatic;
  w.record(1) = Member("only", 0x90, 0, "long", 4);
  w.state->highest_used = 1;
  // Copied before EmitSymbol runs, so the copy does not yet have the member indices; the call must
  // give it those of record 0.
  SymbolRecord copy = w.record(0);
  copy.ident = kIdentVariable;
  copy.name = "ss@main.c";
  w.record(kStaticCopyBase) = copy;
  w.state->static_copy_count = 1;
  // Starts an empty file, so that the comparison below covers the second symbol alone.
  w.symbol_file.CreateInMemory();
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  EXPECT_EQ(w.record(0).mebtop, 2);
  // The end index is that of the last member itself, so a single member gives the same value for
  // both.
  EXPECT_EQ(w.record(0).mebend, 2);
  EXPECT_EQ(w.record(kStaticCopyBase).mebtop, 2);
  EXPECT_EQ(w.record(kStaticCopyBase).mebend, 2);
  const std::string tail =
      "+ location[0x600]\n+ typen[void]\n+ ident[%s]\n+ kind[STRUCT ]\n+ mebtop[2]\n"
      "+ mebend[2]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[4]\n+ total_byte[4]\n"
      "+ struct_len[4]\n=\n";
  EXPECT_EQ(w.symbol_file.contents(),
            Crlf(": index[0]\n+ nest[0]\n+ name[ss]\n" + FormatText(tail.c_str(), "LOCAL_S") +
                 ": index[0]\n+ nest[0]\n+ name[ss@main.c]\n" +
                 FormatText(tail.c_str(), "VARIABLE")));
}

TEST(EmitSymbol, WithoutStoreStructuresKeepZeroIndices) {
  WriterRun w(WriterRun::Store::kAbsent);
  FillStructVariable(w, "s", 0x3000);
  w.record(0).mebtop = 0;
  // A missing store does not stop the variable from being written; just its member indices stay 0.
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  EXPECT_EQ(w.record(0).mebtop, 0);
  EXPECT_EQ(w.record(0).mebend, 0);
}

}  // namespace
}  // namespace quenmar::dwarf
