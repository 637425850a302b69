// Member lists: stored once, shared, linked, and written as the member file.
#include <gtest/gtest.h>

#include <string>

#include "dwarf/passes.h"
#include "dwarf/symbols/symbol_writer.h"
#include "support/temp_dir.h"
#include "dwarf/symbols/symbol_writer_fixture.h"

namespace quenmar::dwarf {
namespace {

using quenmar::testing::Crlf;
using testing::Member;
using testing::StructTyped;
using testing::Variable;
using testing::WriterRun;

constexpr std::uint32_t kPoint = 0x80;   // struct Point { int x; int y; }
constexpr std::uint32_t kLine = 0xA0;    // struct Line { Point from; Point to; }
constexpr std::uint32_t kNode = 0xC0;    // struct Node { int value; Node* next; }

// Emits record 0 and its member records 1.. as the walk leaves them.
void EmitWithMembers(WriterRun& w, const SymbolRecord& symbol,
                     const std::vector<SymbolRecord>& members, const char* first_member_struct) {
  w.NextSymbol();
  w.record(0) = symbol;
  for (std::size_t i = 0; i < members.size(); ++i) w.record(i + 1) = members[i];
  // The symbol is record 0, so the index of the last member equals the number of members.
  w.state->highest_used = members.size();
  w.state->first_member_struct = first_member_struct;
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
}

// Two ints of 4 bytes at offsets 0 and 4. nest is 2 when the list stands inside another
// structure's.
std::vector<SymbolRecord> PointMembers(std::int32_t nest = 1) {
  return {Member("x", kPoint, 0, "int", 4, nest), Member("y", kPoint, 4, "int", 4, nest)};
}

// Writes the lists of the symbols emitted so far, so the tests call it after their last one.
std::string MemberFile(WriterRun& w) {
  GetDebugMemberAll(w.dwarf, w.member_file);
  return w.member_file.contents();
}

// The struct line appears for the first record of a list alone; pass an empty name for the others.
// Lines end in a bare newline here and the callers convert the whole text with Crlf.
std::string IntMemberBlock(int index, const char* struct_name, const char* name,
                           std::uint32_t location, int nest = 1) {
  std::string block = FormatText(": index[%d]\n+ nest[%d]\n", index, nest);
  if (*struct_name != '\0') block += FormatText("+ struct[%s]\n", struct_name);
  block += FormatText("+ name[%s]\n+ location[0x%X]\n", name, location);
  return block +
         "+ typen[int]\n+ ident[MEMBER]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n"
         "+ one_byte[4]\n+ total_byte[4]\n=\n";
}

TEST(MemberFile, TwoVariablesOfOneStructureShareTheirList) {
  WriterRun w(WriterRun::Store::kPresent);
  SymbolRecord a = StructTyped(Variable("a", 0x1000, "", 8), kPoint, 8);
  a.fstart = 0x10;  // ranges of members are not stored
  a.fend = 0x20;
  std::vector<SymbolRecord> members = PointMembers();
  for (SymbolRecord& m : members) {
    m.fstart = 0x10;
    m.fend = 0x20;
  }
  EmitWithMembers(w, a, members, "Point");
  // mebtop and mebend are the first and last index of the list, both included: two members give 0
  // and 1.
  EXPECT_EQ(w.record(0).mebtop, 0);
  EXPECT_EQ(w.record(0).mebend, 1);
  EmitWithMembers(w, StructTyped(Variable("b", 0x1008, "", 8), kPoint, 8), PointMembers(),
                  "Point");
  EXPECT_EQ(w.record(0).mebtop, 0);
  EXPECT_EQ(w.record(0).mebend, 1);
  // count is records, run_count is lists: the second variable added neither.
  EXPECT_EQ(w.dwarf.members.count(), 2u);
  EXPECT_EQ(w.dwarf.members.run_count(), 1u);
  EXPECT_EQ(MemberFile(w),
            Crlf(IntMemberBlock(0, "Point", "x", 0) + IntMemberBlock(1, "", "y", 4)));
}

// Lists that differ only in fields the search leaves out are shared; a
// difference in any compared field stores a new list.
TEST(MemberFile, SearchComparesTheListedFields) {
  struct Case {
    const char* what;
    void (*change)(SymbolRecord&);
    bool shared;
  };
  const Case cases[] = {
      {"entry", [](SymbolRecord& m) { m.entry = 0x999; }, true},
      {"entry2", [](SymbolRecord& m) { m.entry2 = 0x999; }, true},
      {"nest", [](SymbolRecord& m) { m.nest = 3; }, true},
      {"external and located", [](SymbolRecord& m) { m.external = 1; m.located = 0; }, true},
      {"list indices", [](SymbolRecord& m) { m.mebtop = 5; m.mebend = 6; }, true},
      {"registers",
       [](SymbolRecord& m) {
         m.regn = "R1";
         m.regcode = 0x51;
         m.regop1 = 1;
         m.regop2 = 2;
       },
       true},
      {"rows", [](SymbolRecord& m) { m.floc[0].begin = 0x40; }, true},
      {"struct", [](SymbolRecord& m) { m.struct_name = "E(enum)"; }, false},
      {"name", [](SymbolRecord& m) { m.name = "z"; }, false},
      {"typen", [](SymbolRecord& m) { m.typen = "long"; }, false},
      {"kind", [](SymbolRecord& m) { m.kind = kKindPointer; }, false},
      {"ele", [](SymbolRecord& m) { m.ele[6] = 1; }, false},
      {"location", [](SymbolRecord& m) { m.location = 8; }, false},
      {"one_byte", [](SymbolRecord& m) { m.one_byte = 2; }, false},
      {"total_byte", [](SymbolRecord& m) { m.total_byte = 2; }, false},
      {"struct_len", [](SymbolRecord& m) { m.struct_len = 2; }, false},
      {"bit_off", [](SymbolRecord& m) { m.bit_off = 2; }, false},
      {"bit_size", [](SymbolRecord& m) { m.bit_size = 2; }, false},
  };
  for (const Case& c : cases) {
    // A new store for each case, so the one list in it is the sole candidate for a match.
    WriterRun w(WriterRun::Store::kPresent);
    EmitWithMembers(w, StructTyped(Variable("a", 0x1000, "", 8), kPoint, 8), PointMembers(),
                    "Point");
    std::vector<SymbolRecord> members = PointMembers();
    // The change goes into the second member, so a search that compared just the first would share
    // the list and fail the case.
    c.change(members[1]);
    EmitWithMembers(w, StructTyped(Variable("b", 0x1008, "", 8), kPoint, 8), members, "Point");
    // A shared list starts at 0; a new one starts behind the two stored records, at 2, and brings
    // the count to 4.
    EXPECT_EQ(w.record(0).mebtop, c.shared ? 0 : 2) << c.what;
    EXPECT_EQ(w.dwarf.members.count(), c.shared ? 2u : 4u) << c.what;
  }
}

TEST(MemberFile, StructTagNameAIsPartOfTheList) {
  WriterRun w(WriterRun::Store::kPresent);
  EmitWithMembers(w, StructTyped(Variable("a", 0x1000, "", 8), kPoint, 8), PointMembers(),
                  "Point");
  // The members are the same as before; the tag name alone makes this a new list. It is stored on
  // the list's first record, here 2, and record 3 has none.
  EmitWithMembers(w, StructTyped(Variable("b", 0x1008, "", 8), kPoint, 8), PointMembers(),
                  "PointAlias");
  EXPECT_EQ(w.record(0).mebtop, 2);
  EXPECT_EQ(w.record(0).mebend, 3);
  EXPECT_EQ(w.dwarf.members.records()[2].struct_name.view(), "PointAlias");
  EXPECT_TRUE(w.dwarf.members.records()[3].struct_name.empty());
}

TEST(MemberFile, FirstMatchingListInStoreOrder) {
  WriterRun w(WriterRun::Store::kPresent);
  std::vector<SymbolRecord> other = PointMembers();
  other[0].name = "u";
  EmitWithMembers(w, StructTyped(Variable("a", 0x1000, "", 8), kPoint, 8), PointMembers(), "P");
  EmitWithMembers(w, StructTyped(Variable("b", 0x1008, "", 8), kPoint, 8), other, "P");
  EmitWithMembers(w, StructTyped(Variable("c", 0x1010, "", 8), kPoint, 8), other, "P");
  // The search passes over the list at 0, whose first member is x, and finds u at 2.
  EXPECT_EQ(w.record(0).mebtop, 2);
  EmitWithMembers(w, StructTyped(Variable("d", 0x1018, "", 8), kPoint, 8), PointMembers(), "P");
  // The list stored first is still found after a later one was added, so four symbols share two
  // lists.
  EXPECT_EQ(w.record(0).mebtop, 0);
  EXPECT_EQ(w.dwarf.members.run_count(), 2u);
}

TEST(MemberFile, StagingStopsAtTheFirstNonMemberAndAtTheHighestRecordUsed) {
  WriterRun w(WriterRun::Store::kPresent);
  std::vector<SymbolRecord> members = PointMembers();
  members.push_back(Member("z", kPoint, 8, "int", 4));
  members[1].ident = kIdentNon;  // a member without data_member_location
  EmitWithMembers(w, StructTyped(Variable("a", 0x1000, "", 12), kPoint, 12), members, "P");
  // Staging ends at record 2, which is not a member, so z behind it is left out of the list and x
  // is stored alone.
  EXPECT_EQ(w.dwarf.members.count(), 1u);
  EXPECT_TRUE(w.record(3).name.empty());  // emptied all the same

  // Done by hand, since EmitWithMembers would set highest_used to 2 and take in the last member.
  members = PointMembers();
  w.NextSymbol();
  w.record(0) = StructTyped(Variable("b", 0x2000, "", 8), kPoint, 8);
  w.record(1) = members[0];
  w.record(2) = members[1];
  w.state->highest_used = 1;  // the last member did not raise the mark
  w.state->first_member_struct = "Q";
  ASSERT_EQ(EmitSymbol(w.dwarf, *w.state, w.symbol_file), 1);
  // The list is x alone and gets index 1 for both ends. Under the tag P it would have matched the
  // record stored before.
  EXPECT_EQ(w.record(0).mebtop, 1);
  EXPECT_EQ(w.record(0).mebend, 1);
  // Emptying goes on past highest_used, up to the first record without a name.
  EXPECT_TRUE(w.record(2).name.empty());
}

TEST(MemberFile, NestedStructureListFollowsItsRecord) {
  WriterRun w(WriterRun::Store::kPresent);
  SymbolRecord from = Member("from", kLine, 0, "", 8);
  from.kind = kKindStruct;
  // entry is the structure that holds the member, entry2 the structure that is its type.
  from.entry2 = kPoint;
  from.struct_len = 8;
  SymbolRecord to = from;
  to.name = "to";
  to.location = 8;
  // Members are laid out depth first, each structure member followed by its own list: from, x, y,
  // to, x, y take indices 0 to 5.
  std::vector<SymbolRecord> members{from};
  for (const SymbolRecord& m : PointMembers(2)) members.push_back(m);
  members.push_back(to);
  for (const SymbolRecord& m : PointMembers(2)) members.push_back(m);
  EmitWithMembers(w, StructTyped(Variable("line", 0x1000, "", 16), kLine, 16), members, "Line");
  EXPECT_EQ(w.record(0).mebtop, 0);
  EXPECT_EQ(w.record(0).mebend, 5);
  // A structure member's mebtop is its own index plus one, where its list starts: from at 0 gives
  // 1, to at 3 gives 4. Its mebend is written as 0.
  const std::string tail =
      "+ typen[void]\n+ ident[MEMBER]\n+ kind[STRUCT ]\n+ mebtop[%d]\n+ mebend[0]\n"
      "+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[8]\n+ total_byte[8]\n+ struct_len[8]\n=\n";
  EXPECT_EQ(MemberFile(w),
            Crlf(": index[0]\n+ nest[1]\n+ struct[Line]\n+ name[from]\n+ location[0x0]\n" +
                 FormatText(tail.c_str(), 1) + IntMemberBlock(1, "", "x", 0, 2) +
                 IntMemberBlock(2, "", "y", 4, 2) +
                 ": index[3]\n+ nest[1]\n+ name[to]\n+ location[0x8]\n" +
                 FormatText(tail.c_str(), 4) + IntMemberBlock(4, "", "x", 0, 2) +
                 IntMemberBlock(5, "", "y", 4, 2)));
}

// A 4-byte pointer to Node, held by the structure given as entry. struct_len is the 8 bytes of
// Node, not the pointer's size. With entry equal to kNode it is a self-reference.
SymbolRecord NodePointer(const char* name, std::uint32_t entry, std::uint32_t offset,
                         std::int32_t nest) {
  SymbolRecord next = Member(name, entry, offset, "", 4, nest);
  next.kind = kKindPointer | kKindStruct | kKindStruct2P;
  next.entry2 = kNode;
  next.struct_len = 8;
  return next;
}

std::string PointerBlock(int index, const char* name, std::uint32_t location, int nest,
                         int mebtop, int mebend, const char* struct_name = "") {
  // The optional struct line sits in the middle of the block, so it is built first, with its
  // newline, or left empty.
  const std::string struct_line =
      *struct_name != '\0' ? FormatText("+ struct[%s]\n", struct_name) : std::string();
  return FormatText(": index[%d]\n+ nest[%d]\n%s+ name[%s]\n+ location[0x%X]\n"
                    "+ typen[void]\n+ ident[MEMBER]\n+ kind[POINTER STRUCT STRUCT2P ]\n"
                    "+ mebtop[%d]\n+ mebend[%d]\n+ fstart[0x0]\n+ fend[0x0]\n"
                    "+ one_byte[4]\n+ total_byte[4]\n+ struct_len[8]\n=\n",
                    index, nest, struct_line.c_str(), name, location, mebtop, mebend);
}

TEST(MemberFile, SelfReferenceSpansTheMembersAroundIt) {
  WriterRun w(WriterRun::Store::kPresent);
  // Point takes 0 and 1 first, so Node's list starts at 2 and a range counted from the start of
  // the list would show.
  EmitWithMembers(w, StructTyped(Variable("p", 0x900, "", 8), kPoint, 8), PointMembers(), "Point");
  EmitWithMembers(w, StructTyped(Variable("head", 0x1000, "", 8), kNode, 8),
                  {Member("value", kNode, 0, "int", 4), NodePointer("next", kNode, 4, 1)},
                  "Node");
  EXPECT_EQ(w.record(0).mebtop, 2);
  EXPECT_EQ(w.record(0).mebend, 3);
  // next, at 3, spans records 2 to 3, itself included, as both have kNode as their entry.
  EXPECT_EQ(MemberFile(w), Crlf(IntMemberBlock(0, "Point", "x", 0) +
                                IntMemberBlock(1, "", "y", 4) +
                                IntMemberBlock(2, "Node", "value", 0) +
                                PointerBlock(3, "next", 4, 1, 2, 3)));
}

// struct Tree { Leaf leaf; int n; } with struct Leaf { Tree* up; int v; }:
// up points back at Tree, which is being expanded further out.
TEST(MemberFile, BackReferencePointsAtTheFirstStoredRunOfItsStructure) {
  // The same value as kNode, so that the entry2 set by NodePointer refers to Tree.
  constexpr std::uint32_t kTree = kNode;
  constexpr std::uint32_t kLeaf = 0xE0;
  WriterRun w(WriterRun::Store::kPresent);
  SymbolRecord leaf = Member("leaf", kTree, 0, "", 8);
  leaf.kind = kKindStruct;
  leaf.entry2 = kLeaf;
  leaf.struct_len = 8;
  // Stored as leaf 0, up 1, v 2, n 3. n belongs to Tree too, but up and v lie between, so the
  // range found for up stops before it.
  EmitWithMembers(w, StructTyped(Variable("t", 0x1000, "", 12), kTree, 12),
                  {leaf, NodePointer("up", kLeaf, 0, 2), Member("v", kLeaf, 4, "int", 4, 2),
                   Member("n", kTree, 8, "int", 4)},
                  "Tree");
  SymbolRecord orphan = NodePointer("orphan", 0xF0, 0, 1);
  orphan.entry2 = 0x123;  // a structure with no stored members
  EmitWithMembers(w, StructTyped(Variable("o", 0x2000, "", 4), 0xF0, 4), {orphan}, "O");
  const std::string text = MemberFile(w);
  // up: the first record with entry Tree is 0; the run of Tree ends before 1.
  EXPECT_NE(text.find(Crlf(PointerBlock(1, "up", 0, 2, 0, 0))), std::string::npos) << text;
  // No stored record has 0x123 as its entry, so both ends are -1.
  EXPECT_NE(text.find(Crlf(PointerBlock(4, "orphan", 0, 1, -1, -1, "O"))), std::string::npos)
      << text;
}

TEST(MemberFile, SelfReferenceAtTheEndOfTheStore) {
  WriterRun w(WriterRun::Store::kPresent);
  EmitWithMembers(w, StructTyped(Variable("head", 0x1000, "", 8), kNode, 8),
                  {NodePointer("next", kNode, 4, 1)}, "Node");
  // other is held by 0xF0 but points to Node, so its range is found by entry2. Node has the single
  // record 0, which makes both ends 0.
  SymbolRecord other = NodePointer("other", 0xF0, 0, 1);
  EmitWithMembers(w, StructTyped(Variable("o", 0x2000, "", 4), 0xF0, 4), {other}, "O");
  const std::string text = MemberFile(w);
  EXPECT_NE(text.find(Crlf(PointerBlock(1, "other", 0, 1, 0, 0, "O"))), std::string::npos) << text;
}

TEST(MemberFile, NamelessMemberIsNamedByItsIndex) {
  WriterRun w(WriterRun::Store::kPresent);
  std::vector<SymbolRecord> members = PointMembers();
  members[1].name.clear();
  // A nameless record ends the emptying of member names, not the staging.
  EmitWithMembers(w, StructTyped(Variable("a", 0x1000, "", 8), kPoint, 8), members, "Point");
  EXPECT_EQ(w.dwarf.members.count(), 2u);
  // The second member is written with a question mark and its index in the store, 1, as its name.
  EXPECT_EQ(MemberFile(w),
            Crlf(IntMemberBlock(0, "Point", "x", 0) + IntMemberBlock(1, "", "?1", 4)));
}

TEST(MemberFile, PassedOverMembersKeepTheIndicesOfTheOthers) {
  WriterRun w(WriterRun::Store::kPresent);
  std::vector<SymbolRecord> members = PointMembers();
  SymbolRecord open_array = Member("tail", kPoint, 8, "char", 1);
  open_array.kind = kKindArray;
  open_array.ele = {1, 0, 0, 0, 0, 0, 0};
  members.insert(members.begin() + 1, open_array);
  EmitWithMembers(w, StructTyped(Variable("a", 0x1000, "", 8), kPoint, 8), members, "Point");
  // tail takes index 1 in the store but has no block in the file. y keeps index 2, since the
  // ranges written for symbols and members count by store index.
  EXPECT_EQ(MemberFile(w),
            Crlf(IntMemberBlock(0, "Point", "x", 0) + IntMemberBlock(2, "", "y", 4)));
}

// With -z the walk makes no member records: every structure symbol stages
// an empty list.
TEST(MemberFile, EmptyListsPointBelowTheirTop) {
  WriterRun w(WriterRun::Store::kPresent);
  EmitWithMembers(w, StructTyped(Variable("e", 0x1000, "", 8), kPoint, 8), {}, "Point");
  // An empty list takes the next free index as its top and one less as its end: 0 and -1 here, 2
  // and 1 once two records are stored.
  EXPECT_EQ(w.record(0).mebtop, 0);
  EXPECT_EQ(w.record(0).mebend, -1);
  EXPECT_NE(w.symbol_file.contents().find("+ mebtop[0]\r\n+ mebend[-1]\r\n"), std::string::npos);
  EmitWithMembers(w, StructTyped(Variable("a", 0x1008, "", 8), kPoint, 8), PointMembers(), "P");
  EmitWithMembers(w, StructTyped(Variable("f", 0x1010, "", 8), kPoint, 8), {}, "Point");
  EXPECT_EQ(w.record(0).mebtop, 2);
  EXPECT_EQ(w.record(0).mebend, 1);
  EXPECT_EQ(w.dwarf.members.count(), 2u);
  // Empty lists are not counted as lists: of the three symbols, a alone added one.
  EXPECT_EQ(w.dwarf.members.run_count(), 1u);
}

TEST(MemberFile, EmptyStoreWritesNoRecords) {
  WriterRun w(WriterRun::Store::kPresent);
  EXPECT_EQ(MemberFile(w), "");
}

// Fills the store with lists of 8191 distinct members, then offers lists of
// one record more than the room left and of exactly the room left.
TEST(MemberFile, ListThatDoesNotFitIsNotStored) {
  WriterRun w(WriterRun::Store::kPresent);
  SymbolState& state = *w.state;
  // Record 0 holds the symbol, which leaves one less for members.
  constexpr std::size_t kFullList = kWorkingRecords - 1;
  const auto stage = [&](std::size_t length, std::uint32_t variant) {
    state.table[0] = StructTyped(Variable("v", 0x1000 + variant * 16, "", 4), kPoint, 4);
    for (std::size_t i = 1; i <= length; ++i) {
      state.table[i] = Member("m", kPoint, static_cast<std::uint32_t>(i), "char", 1);
      state.table[i].bit_off = variant;  // makes every list distinct
    }
    state.table[length + 1] = SymbolRecord{};
    // Members left from a longer list may lie beyond this mark.
    state.highest_used = length;
    state.first_member_struct = "Big";
  };
  // Links the staged list straight into the store, record 0 taking its range.
  const auto link = [&] {
    // The range goes in with the record's values and is written back by hand, as this path does
    // not go through EmitSymbol.
    MemberSpan range{state.table[0].mebtop, state.table[0].mebend};
    w.dwarf.members.LinkMemberList(MemberStore::ListOf(state), range);
    state.table[0].mebtop = range.top;
    state.table[0].mebend = range.end;
  };
  std::uint32_t variant = 0;
  // Stops when a full list no longer fits. 19 lists of 8191 are 155629 records, and the 2563 left
  // bring the store to 158192.
  while (kMemberStoreRecords - w.dwarf.members.count() >= kFullList) {
    stage(kFullList, variant++);
    link();
  }
  const std::size_t room = kMemberStoreRecords - w.dwarf.members.count();
  ASSERT_EQ(w.dwarf.members.count(), 19 * kFullList);
  ASSERT_EQ(room, 2563u);

  // 2564 records for a room of 2563. The variant is new, since a list equal to a stored one would
  // be shared and need no room.
  stage(room + 1, variant++);
  w.symbol_file.CreateInMemory();
  ASSERT_EQ(EmitSymbol(w.dwarf, state, w.symbol_file), 1);
  // A list that does not fit leaves 0 and 0, which differs from the 0 and -1 of an empty list in
  // an empty store. The store takes in no part of it.
  EXPECT_EQ(state.table[0].mebtop, 0);
  EXPECT_EQ(state.table[0].mebend, 0);
  EXPECT_NE(w.symbol_file.contents().find("+ mebtop[0]\r\n+ mebend[0]\r\n"), std::string::npos);
  EXPECT_EQ(w.dwarf.members.count(), 19 * kFullList);

  stage(room, variant++);
  link();
  // This list fills the store exactly, from 155629 to 158191.
  EXPECT_EQ(state.table[0].mebtop, static_cast<std::int32_t>(19 * kFullList));
  EXPECT_EQ(state.table[0].mebend, static_cast<std::int32_t>(kMemberStoreRecords - 1));
  EXPECT_EQ(w.dwarf.members.count(), kMemberStoreRecords);

  stage(0, variant++);  // an empty list still fits a full store
  link();
  // The top is one past the last index of the full store, with the end just below it as for other
  // empty lists.
  EXPECT_EQ(state.table[0].mebtop, static_cast<std::int32_t>(kMemberStoreRecords));
  EXPECT_EQ(state.table[0].mebend, static_cast<std::int32_t>(kMemberStoreRecords - 1));
}

}  // namespace
}  // namespace quenmar::dwarf
