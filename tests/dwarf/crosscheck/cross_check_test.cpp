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

#include "support/converted_outputs.h"
#include "support/cross_check.h"
#include "elf/elf_file.h"
#include "support/dwarf_facts.h"
#include "support/elf_example.h"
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
