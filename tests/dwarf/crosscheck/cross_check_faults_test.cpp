// The cross-checks see faults: one fault at a time is put into the outputs of
// a real conversion (a record lost, doubled or moved, a member renamed, a
// kind word dropped, a line row lost or made up), and exactly the categories
// that stand for it count it, in the direction it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "elf/elf_file.h"
#include "support/converted_outputs.h"
#include "support/cross_check.h"
#include "support/dwarf_facts.h"
#include "support/elf_symbol_facts.h"
#include "support/program_path.h"
#include "support/temp_dir.h"
#include "support/vendor_location_lists.h"

namespace quenmar::testing {
namespace {

using Change = std::map<std::string, long long>;  // category -> how much its count moves

// Returns the first match in file order; an empty name matches on the ident alone. The pointer
// leads into file.records, so any insertion or removal there makes it stale. Without a match the
// result is null, and the fault tables use the result unchecked, so each of their entries relies
// on a record the converted fixture really has.
ParsedRecord* FindRecord(RecordFile& file, const std::string& ident, const std::string& name = "") {
  for (ParsedRecord& record : file.records) {
    if (record.fields["ident"] == ident && (name.empty() || record.fields["name"] == name)) {
      return &record;
    }
  }
  return nullptr;
}

// The record must be an element of this very file.records, as FindRecord on the same file returns
// it; a null pointer or one into a copy gives a meaningless index.
void EraseRecord(RecordFile& file, const ParsedRecord* record) {
  // Distance from the start of the storage becomes an iterator: a record at data() + 3 erases
  // begin() + 3, and the later records move down by one.
  file.records.erase(file.records.begin() + (record - file.records.data()));
}

// A record of a local whose first location row the facts support.
ParsedRecord* LocalWithRows(RecordFile& file) {
  // The name alone selects the local, whatever its ident. A record without location rows is passed
  // over because the faults change floc.front(), which an empty list does not have.
  for (ParsedRecord& record : file.records) {
    if (record.fields["name"] == "s" && !record.floc.empty()) return &record;
  }
  return nullptr;
}

// One deliberate error: apply edits a private copy of the outputs, and change gives how far each
// category's count must move from the unedited outputs. A category that change leaves out is
// expected to stay where it was.
struct Fault {
  const char* name;
  std::function<void(ConvertedOutputs&)> apply;
  Change change;
};

// A lost record counts as missing and an extra one as unsupported. An altered record counts as
// both: with counter moved to 0x80FF0, the true address has no record left and the written one has
// no fact behind it. A location row whose register still fits but whose end moved by 2 counts
// once, as a differing range.
const Fault kFaults[] = {
    {"a function record lost",
     [](ConvertedOutputs& o) { EraseRecord(o.symbols, FindRecord(o.symbols, "PROGRAM", "start")); },
     {{"functions.missing", 1}}},
    {"a function written twice",
     [](ConvertedOutputs& o) { o.symbols.records.push_back(*FindRecord(o.symbols, "PROGRAM", "start")); },
     {{"functions.unsupported", 1}}},
    {"a variable at another address",
     [](ConvertedOutputs& o) { FindRecord(o.symbols, "VARIABLE", "counter")->fields["location"] = "0x80FF0"; },
     {{"variables.missing", 1}, {"variables.unsupported", 1}}},
    {"a static variable written as a global one",
     [](ConvertedOutputs& o) { FindRecord(o.symbols, "LOCAL_S", "calls")->fields["ident"] = "VARIABLE"; },
     {{"variables.missing", 1}, {"variables.unsupported", 1}}},
    {"a parameter lost",
     [](ConvertedOutputs& o) { EraseRecord(o.symbols, FindRecord(o.symbols, "LOCAL_R", "count")); },
     {{"locals.missing", 1}}},
    {"a location row in another register",
     [](ConvertedOutputs& o) { LocalWithRows(o.symbols)->floc.front().regcode += 1; },
     {{"places.missing", 1}, {"places.unsupported", 1}}},
    {"a location row over another range",
     [](ConvertedOutputs& o) { LocalWithRows(o.symbols)->floc.front().end += 2; },
     {{"places.range_differs", 1}}},
    {"a member renamed",
     [](ConvertedOutputs& o) { FindRecord(o.members, "MEMBER", "stamp")->fields["name"] = "stump"; },
     {{"members.missing", 1}, {"members.unsupported", 1}}},
    {"a member at another offset",
     [](ConvertedOutputs& o) { FindRecord(o.members, "MEMBER", "delta")->fields["location"] = "0x10"; },
     {{"members.missing", 1}, {"members.unsupported", 1}}},
    {"an array member without ARRAY",
     [](ConvertedOutputs& o) { FindRecord(o.members, "MEMBER", "flags")->kind_words = {"SIMPLE"}; },
     {{"kinds.differ", 1}}},
    {"a pointer variable without POINTER",
     [](ConvertedOutputs& o) { FindRecord(o.symbols, "VARIABLE", "greeting")->kind_words = {"SIMPLE"}; },
     {{"kinds.differ", 1}}},
    {"a line row lost",
     [](ConvertedOutputs& o) {
       // The row is copied, since erase_if shifts and destroys elements of o.lines while the
       // predicate still compares against it.
       const LineFileEntry row = o.lines.front();
       // Every entry with the same file, address and line goes, so that no duplicate remains to
       // stand in for the lost row.
       std::erase_if(o.lines, [&](const LineFileEntry& e) {
         return e.file == row.file && e.address == row.address && e.line == row.line;
       });
     },
     {{"lines.missing", 1}}},
    {"a line row the program lacks",
     [](ConvertedOutputs& o) { o.lines.push_back({o.lines.front().file, 0x1002, 9999}); },
     {{"lines.unsupported", 1}}},
    {"a line row under another file",
     [](ConvertedOutputs& o) {
       // A copy is needed because the loop rewrites the front entry itself. Through a reference,
       // row.file would turn into "other.c" at the first match and later duplicates would no
       // longer compare equal.
       const LineFileEntry row = o.lines.front();
       for (LineFileEntry& e : o.lines) {
         if (e.file == row.file && e.address == row.address && e.line == row.line) e.file = "other.c";
       }
     },
     {{"lines.missing", 1}, {"lines.unsupported", 1}}},
};

// The first local with location rows (a list of the vendor SH compiler,
// read by the check's own reader).
ParsedRecord* FirstListLocal(RecordFile& file) {
  // Selects by ident instead of by name, so the fault does not depend on what the program calls
  // its locals.
  for (ParsedRecord& record : file.records) {
    if (record.fields["ident"] == "LOCAL_R" && !record.floc.empty()) return &record;
  }
  return nullptr;
}

// Faults in a vendor SH file: line rows stand under the unit's source file
// and include the vendor decoding's extra rows; list rows come from lists
// with one-byte expression lengths.
const Fault kVendorFaults[] = {
    {"a list row in another register",
     [](ConvertedOutputs& o) { FirstListLocal(o.symbols)->floc.front().regcode += 1; },
     {{"places.missing", 1}, {"places.unsupported", 1}}},
    {"a list row over another range",
     [](ConvertedOutputs& o) { FirstListLocal(o.symbols)->floc.front().end += 2; },
     {{"places.range_differs", 1}}},
    {"a line row lost",
     [](ConvertedOutputs& o) {
       // Copied before the erase for the same reason as in kFaults, here from the last entry.
       const LineFileEntry row = o.lines.back();
       std::erase_if(o.lines, [&](const LineFileEntry& e) {
         return e.file == row.file && e.address == row.address && e.line == row.line;
       });
     },
     {{"lines.missing", 1}}},
    {"a line row the program lacks",
     [](ConvertedOutputs& o) { o.lines.push_back({o.lines.back().file, 0x4000002, 9999}); },
     {{"lines.unsupported", 1}}},
};

// Faults in a GCC file with clones (sensor.c at -O2): the function at a
// clone's address is the clone, by the ELF symbol there.
const Fault kCloneFaults[] = {
    {"a clone under its original name",
     [](ConvertedOutputs& o) {
       // The ELF symbol at this address still says log_value.part.0, so that function becomes
       // missing and a log_value at the same address is unsupported.
       FindRecord(o.symbols, "S_PROGRAM", "log_value.part.0")->fields["name"] = "log_value";
     },
     {{"functions.missing", 1}, {"functions.unsupported", 1}}},
    {"a local clone written as PROGRAM",
     [](ConvertedOutputs& o) {
       // Name and address stay right; only the ident changes, which shows that a function's local
       // or global kind is part of what is matched.
       FindRecord(o.symbols, "S_PROGRAM", "scale.constprop.0")->fields["ident"] = "PROGRAM";
     },
     {{"functions.missing", 1}, {"functions.unsupported", 1}}},
};

// Faults in a GCC file with anonymous members (sensor.c): their members
// count as the enclosing structure's, at the anonymous member's offset
// plus their own.
const Fault kAnonymousMemberFaults[] = {
    {"a member of an anonymous structure at its offset inside it",
     [](ConvertedOutputs& o) {
       // The right location adds the anonymous structure's own offset, so 0x0 is a place where the
       // facts have no sum.
       FindRecord(o.members, "MEMBER", "sum")->fields["location"] = "0x0";
     },
     {{"members.missing", 1}, {"members.unsupported", 1}}},
    {"a member of an anonymous union under another name",
     [](ConvertedOutputs& o) { FindRecord(o.members, "MEMBER", "last")->fields["name"] = "lost"; },
     {{"members.missing", 1}, {"members.unsupported", 1}}},
};

// Converts once, then measures each fault in the half-open range as a change against the unedited
// outputs. The conversion therefore need not be free of differences; only the movement counts. An
// empty readelf path leaves the facts as the dumper gave them.
void ExpectFaultsSeen(const std::string& dumper, const std::string& readelf,
                      const std::string& path, std::uint16_t machine, const Fault* begin,
                      const Fault* end) {
  DwarfFacts facts = ReadDwarfFacts(dumper, path);
  // Both additions must be in the facts before the first CrossCheck, because the baseline and all
  // faulty runs are compared with the same facts.
  if (!readelf.empty()) {
    ReadVendorLocationLists(facts, ReadSectionBytes(readelf, path, ".debug_loc"), true);
    facts.elf_functions = ReadElfFunctionSymbols(readelf, path);
  }
  const ConvertedOutputs outputs = ConvertAndRead(path);
  // The baseline that every later count is subtracted from.
  const Differences before = CrossCheck({facts, outputs, machine});
  for (const Fault* fault = begin; fault != end; ++fault) {
    SCOPED_TRACE(fault->name);
    // A fresh copy for each fault keeps faults from adding up and leaves outputs as the baseline
    // saw it.
    ConvertedOutputs changed = outputs;
    fault->apply(changed);
    const Differences after = CrossCheck({facts, changed, machine});
    // The union of both runs, so that a category which first appears with the fault, or disappears
    // with it, is compared too.
    std::set<std::string> categories;
    for (const auto& [category, count] : before.counts) categories.insert(category);
    for (const auto& [category, count] : after.counts) categories.insert(category);
    for (const std::string& category : categories) {
      // A category absent from counts reads as zero. The cast to a signed type lets a falling
      // count give a negative difference instead of wrapping around.
      const auto count = [&](const Differences& d) {
        const auto it = d.counts.find(category);
        return it == d.counts.end() ? 0ll : static_cast<long long>(it->second);
      };
      // With a function record lost, functions.missing must rise by 1, while any other category
      // found in either run must move by 0.
      const auto expected = fault->change.count(category) ? fault->change.at(category) : 0;
      EXPECT_EQ(count(after) - count(before), expected) << category;
    }
  }
}

TEST(CrossCheckFaults, EachFaultMovesExactlyItsCategories) {
  const HostTool tool = FindHostTool("llvm-dwarfdump", "the cross-check fault table", "llvm");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(tool);
  ExpectFaultsSeen(tool.path, "",
                   std::string(QUENMAR_SOURCE_DIR) + "/tests/fixtures/foreign/sh_gcc_dwarf4_le.elf",
                   elf::kMachineSh, std::begin(kFaults), std::end(kFaults));
}

// Needs both tools: the dumper for the general facts, and readelf for the raw .debug_loc bytes
// that the check's own reader decodes.
TEST(CrossCheckFaults, VendorFaultsAreSeen) {
  const HostTool tool = FindHostTool("llvm-dwarfdump", "the cross-check fault table", "llvm");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(tool);
  const HostTool readelf = FindHostTool("readelf", "the cross-check fault table", "binutils");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(readelf);
  const std::string path = CorpusDir() + "/elf-sh/shc940_sh2_adc_nscan.abs";
  // The empty corpus directory is tested by itself, since path would then begin at the file system
  // root and could not tell whether a corpus was set.
  if (CorpusDir().empty() || !std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  ExpectFaultsSeen(tool.path, readelf.path, path, elf::kMachineSh, std::begin(kVendorFaults),
                   std::end(kVendorFaults));
}

// readelf is required here because it supplies the function symbols by which the clones get their
// names.
TEST(CrossCheckFaults, ClonesAreKnownByTheirElfSymbols) {
  const HostTool dumper = FindHostTool("llvm-dwarfdump", "the cross-check fault table", "llvm");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(dumper);
  const HostTool readelf = FindHostTool("readelf", "the cross-check fault table", "binutils");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(readelf);
  ExpectFaultsSeen(dumper.path, readelf.path,
                   std::string(QUENMAR_SOURCE_DIR) +
                       "/tests/fixtures/programs/sensor_sh_gcc_O2_dwarf4_le.elf",
                   elf::kMachineSh, std::begin(kCloneFaults), std::end(kCloneFaults));
}

// Passes no readelf path, since member offsets and names come from the dumper's facts.
TEST(CrossCheckFaults, MembersOfAnonymousMembersAreSeen) {
  const HostTool dumper = FindHostTool("llvm-dwarfdump", "the cross-check fault table", "llvm");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(dumper);
  ExpectFaultsSeen(dumper.path, "",
                   std::string(QUENMAR_SOURCE_DIR) +
                       "/tests/fixtures/programs/sensor_sh_gcc_O0_dwarf4_le.elf",
                   elf::kMachineSh, std::begin(kAnonymousMemberFaults),
                   std::end(kAnonymousMemberFaults));
}

// Feeds the parser fixed text in readelf's layout, so it runs without any host tool.
TEST(ElfSymbolFacts, FunctionEntriesOfTheTable) {
  const std::string text =
      "Symbol table '.symtab' contains 4 entries:\n"
      "   Num:    Value  Size Type    Bind   Vis      Ndx Name\n"
      "     0: 00000000     0 NOTYPE  LOCAL  DEFAULT  UND \n"
      "    17: 00001060   132 FUNC    LOCAL  DEFAULT    1 log_value.part.0\n"
      "    18: 00080000     4 OBJECT  GLOBAL DEFAULT    3 counter\n"
      "    27: fff0127c   376 FUNC    GLOBAL DEFAULT    1 _process_pending\n";
  const std::vector<ElfFunctionSymbol> symbols = ParseElfSymbols(text);
  // Of the four rows only the two of type FUNC are kept; the NOTYPE and OBJECT rows are dropped.
  ASSERT_EQ(symbols.size(), 2u);
  // The suffix after the dots must survive, as clones are told from their originals by it.
  EXPECT_EQ(symbols[0].name, "log_value.part.0");
  EXPECT_EQ(symbols[0].value, 0x1060u);
  EXPECT_TRUE(symbols[0].local);
  EXPECT_EQ(symbols[1].name, "_process_pending");
  // The value column is hexadecimal without a prefix, and this one lies above the signed 32-bit
  // range, so it must stay unsigned.
  EXPECT_EQ(symbols[1].value, 0xFFF0127Cu);
  EXPECT_FALSE(symbols[1].local);
}

}  // namespace
}  // namespace quenmar::testing
