// The two-way cross-checks on every ELF input there is: the vendor and GCC
// files of the shared corpus and the project's own GCC/clang programs. Each
// input is read once by llvm-dwarfdump and converted once; the differences by
// category must be exactly those of the known-differences table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/c_abbrevs.h"
#include "support/converted_outputs.h"
#include "support/cpp_abbrevs.h"
#include "support/cross_check.h"
#include "support/dwarf_builder.h"
#include "support/elf_builder.h"
#include "elf/elf_file.h"
#include "support/dwarf_facts.h"
#include "support/elf_example.h"
#include "support/elf_symbol_facts.h"
#include "support/known_differences.h"
#include "support/program_path.h"
#include "support/vendor_location_lists.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

struct Input {
  std::string name;  // as the table names it
  std::string path;
};

// The first 20 bytes of an ELF header (through e_machine), or "".
std::string ElfHeaderStart(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(20, '\0');
  if (!file.read(bytes.data(), 20) || bytes.compare(0, 4, "\x7F" "ELF") != 0) return "";
  return bytes;
}

bool IsElf(const std::string& path) { return !ElfHeaderStart(path).empty(); }

std::uint16_t Machine(const std::string& path) {
  const std::string header = ElfHeaderStart(path);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(header[i])); };
  return static_cast<std::uint16_t>(header[5] == 1 ? byte(18) | byte(19) << 8 : byte(18) << 8 | byte(19));
}

bool BigEndian(const std::string& path) { return ElfHeaderStart(path)[5] == 2; }

std::vector<std::string> SortedFiles(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsElf(entry.path().string())) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// In-tree inputs by their path from the source tree, corpus files by their
// path in the corpus.
std::vector<Input> TreeInputs() {
  std::vector<Input> inputs;
  const std::filesystem::path source(QUENMAR_SOURCE_DIR);
  for (const char* folder : {"tests/fixtures/foreign", "tests/fixtures/programs"}) {
    for (const std::string& path : SortedFiles(source / folder)) {
      inputs.push_back({std::filesystem::relative(path, source).generic_string(), path});
    }
  }
  return inputs;
}

std::vector<Input> CorpusInputs() {
  std::vector<Input> inputs;
  const std::string corpus = testing::CorpusDir();
  if (corpus.empty()) return inputs;
  for (const char* folder : {"elf-rx", "elf-sh", "elf-h8", "elf-gcc"}) {
    for (const std::string& path : SortedFiles(std::filesystem::path(corpus) / folder)) {
      inputs.push_back({std::filesystem::relative(path, corpus).generic_string(), path});
    }
  }
  return inputs;
}

testing::KnownDifferenceTable Table() {
  return testing::ParseKnownDifferences(testing::ReadFileBytes(testing::KnownDifferencesPath()));
}

// Returns whether the input had debugging information to compare.
struct Tools {
  std::string dumper;   // llvm-dwarfdump
  std::string readelf;  // for the vendor SH and H8 location lists
};

// The facts of an input: the decoder's, and the vendor SH and H8 location
// lists read from the section's bytes.
testing::DwarfFacts FactsOf(const Tools& tools, const std::string& path) {
  testing::DwarfFacts facts = testing::ReadDwarfFacts(tools.dumper, path);
  facts.elf_functions = testing::ReadElfFunctionSymbols(tools.readelf, path);
  if (Machine(path) != elf::kMachineRx) {
    testing::ReadVendorLocationLists(
        facts, testing::ReadSectionBytes(tools.readelf, path, ".debug_loc"), BigEndian(path));
  }
  return facts;
}

bool CheckInput(const Tools& tools, const Input& input,
                const testing::KnownDifferenceTable& table) {
  SCOPED_TRACE(input.name);
  const testing::DwarfFacts facts = FactsOf(tools, input.path);
  if (facts.dies.empty()) return false;  // no DWARF (a release build)
  const testing::ConvertedOutputs outputs = testing::ConvertAndRead(input.path);
  EXPECT_EQ(outputs.status, 0);
  const testing::Differences differences =
      testing::CrossCheck({facts, outputs, Machine(input.path)});
  for (const std::string& message :
       testing::CompareWithKnownDifferences(input.name, differences, table)) {
    ADD_FAILURE() << message;
  }
  return true;
}

class CrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    const testing::HostTool dumper =
        testing::FindHostTool("llvm-dwarfdump", "the two-way cross-checks", "llvm");
    QUENMAR_SKIP_WITHOUT_HOST_TOOL(dumper);
    const testing::HostTool readelf =
        testing::FindHostTool("readelf", "the two-way cross-checks", "binutils");
    QUENMAR_SKIP_WITHOUT_HOST_TOOL(readelf);
    tools_ = {dumper.path, readelf.path};
    table_ = Table();
    ASSERT_TRUE(table_.errors.empty()) << table_.errors.front();
  }
  Tools tools_;
  testing::KnownDifferenceTable table_;
};

TEST_F(CrossCheck, ProgramsOfOurOwn) {
  std::size_t compared = 0;
  for (const Input& input : TreeInputs()) compared += CheckInput(tools_, input, table_);
  EXPECT_GT(compared, 0u);
}

TEST_F(CrossCheck, VendorAndGccCorpus) {
  const std::vector<Input> inputs = CorpusInputs();
  if (inputs.empty()) GTEST_SKIP() << "no corpus";
  std::size_t compared = 0;
  for (const Input& input : inputs) compared += CheckInput(tools_, input, table_);
  EXPECT_GT(compared, 0u);
}

// The builder's example program (vendor units, RX and SH): everything the
// formats can hold agrees both ways; what is left is what they cannot hold,
// and the SH lists the decoder cannot read.
TEST_F(CrossCheck, BuilderExamplesAgree) {
  const struct {
    std::uint16_t machine;
    std::map<std::string, std::size_t> differences;
  } cases[] = {
      {elf::kMachineRx, {{"cannot_hold.enumerators", 3}}},
      {elf::kMachineSh, {{"cannot_hold.enumerators", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    testing::TempDir dir;
    dir.Write("example.abs", testing::ExampleElfString(c.machine));
    const testing::DwarfFacts facts = FactsOf(tools_, dir.File("example.abs"));
    const testing::ConvertedOutputs outputs = testing::ConvertAndRead(dir.File("example.abs"));
    const testing::Differences differences = testing::CrossCheck({facts, outputs, c.machine});
    EXPECT_EQ(differences.counts, c.differences);
    for (const auto& [category, examples] : differences.examples) {
      if (c.differences.count(category) != 0) continue;
      for (const std::string& example : examples) ADD_FAILURE() << category << ": " << example;
    }
  }
}

// A GCC C++ unit for SH: class Node : Base, virtual Shared { union { int i;
// char c; }; an unnamed member of an array type; int own; } and a global
// `node` of it.
std::string CppClassElf() {
  using namespace quenmar::testing;
  DwarfBuilder dw(true);
  AbbrevTable& t = AddCAbbrevs(dw);
  AddCppAbbrevs(t);
  DwarfUnit& u = dw.AddUnit(t, 2);
  u.Entry(kCppUnit, {Str("GNU C++17 12.2.0 -g"), Str("node.cpp"), Num(0x1000), Num(0x1000)});
  u.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  u.Entry(kCBaseType, {Str("char"), Num(1), Num(8)}, "char");
  for (const std::string name : {"Base", "Shared"}) {
    u.Entry(kCppClass, {Str(name), Num(4)}, name);
    u.Entry(kCMember, {Str(name + "_id"), Ref("int"), Block(MemberOffset(0))});
    u.Null();
  }
  u.Entry(kCArray, {Ref("int")}, "pair");
  u.Entry(kCSubrangeCount, {Num(2)});
  u.Null();
  u.Entry(kCppClass, {Str("Node"), Num(24)}, "node");
  u.Entry(kCppUnnamedUnion, {Num(4)}, "either");
  u.Entry(kCMember, {Str("i"), Ref("int"), Block(MemberOffset(0))});
  u.Entry(kCMember, {Str("c"), Ref("char"), Block(MemberOffset(0))});
  u.Null();
  u.Entry(kCppInheritance, {Ref("Base"), Block(MemberOffset(0))});
  // DW_OP_dup, DW_OP_deref, DW_OP_lit12, DW_OP_minus, DW_OP_deref, DW_OP_plus
  u.Entry(kCppVirtualInheritance,
          {Ref("Shared"), Block({0x12, 0x06, 0x3c, 0x1c, 0x06, 0x22}), Num(1)});
  u.Entry(kCUnnamedMember, {Ref("either"), Block(MemberOffset(4))});
  u.Entry(kCUnnamedMember, {Ref("pair"), Block(MemberOffset(8))});
  u.Entry(kCMember, {Str("own"), Ref("int"), Block(MemberOffset(16))});
  u.Null();
  u.Entry(kCVariable, {Str("node"), Num(1), Ref("node"), Block(AddrOp(dw, 0x2000))});
  u.Null();
  ElfBuilder elf(true, elf::kMachineSh);
  const std::uint16_t data = elf.AddSection(".data", std::vector<std::uint8_t>(24, 0),
                                            kShtProgbits, kShfWrite | kShfAlloc, 0x2000);
  dw.AddTo(elf);
  elf.AddSymbol({"node", 0x2000, 24, 0x11, data});  // STB_GLOBAL, STT_OBJECT
  const std::vector<std::uint8_t> bytes = elf.Build();
  return std::string(bytes.begin(), bytes.end());
}

// Members as C++ defines them on a builder-made class: the base at its
// offset with its members, the anonymous union's members as the class's
// own; the virtual base and the unnamed member of an array type are what
// the formats cannot hold, and nothing else differs.
TEST_F(CrossCheck, BuilderClassMembersAgree) {
  testing::TempDir dir;
  dir.Write("node.elf", CppClassElf());
  const testing::DwarfFacts facts = FactsOf(tools_, dir.File("node.elf"));
  ASSERT_FALSE(facts.dies.empty());
  const testing::ConvertedOutputs outputs = testing::ConvertAndRead(dir.File("node.elf"));
  const testing::Differences differences =
      testing::CrossCheck({facts, outputs, elf::kMachineSh});
  const std::map<std::string, std::size_t> expected = {{"cannot_hold.unnamed_members", 1},
                                                       {"cannot_hold.virtual_bases", 1}};
  EXPECT_EQ(differences.counts, expected);
  for (const auto& [category, examples] : differences.examples) {
    if (expected.count(category) != 0) continue;
    for (const std::string& example : examples) ADD_FAILURE() << category << ": " << example;
  }
  EXPECT_NE(outputs.members.records.size(), 0u);
}

// Every row names an input that exists: rows of a file that went away do
// not linger. Corpus rows are judged only where the corpus is.
TEST_F(CrossCheck, EveryTableRowNamesAnInput) {
  std::set<std::string> names;
  for (const Input& input : TreeInputs()) names.insert(input.name);
  const std::vector<Input> corpus = CorpusInputs();
  for (const Input& input : corpus) names.insert(input.name);
  for (const testing::KnownDifference& row : table_.rows) {
    const bool in_tree = row.input.starts_with("tests/");
    if (!in_tree && corpus.empty()) continue;
    EXPECT_TRUE(names.count(row.input)) << "line " << row.line << ": no input " << row.input;
  }
}

}  // namespace
}  // namespace quenmar
