// Every vendor-compiler file of the shared corpus converted by the built
// program with no switch and with each switch: a digest of every output file
// and the exit status are held in tests/golden/corpus_digests/<set>.txt. The
// GCC- and clang-built files (the corpus's elf-gcc folder and the fixtures of
// tests/fixtures) have their own tables in tests/golden/foreign_digests/. The
// viewers parse these files, so any byte that moves fails here; a change that
// is meant to move one rewrites the tables with QUENMAR_UPDATE_GOLDEN=1 and
// says why in its commit. The vendor fence skips when the corpus is absent;
// the foreign one then holds the fixtures alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

namespace fs = std::filesystem;

const std::string kGoldenDir = std::string(QUENMAR_SOURCE_DIR) + "/tests/golden/";

// The folders of vendor-compiler files in the corpus.
const char* const kVendorFolders[] = {"elf-h8", "elf-rx", "elf-sh", "ieee695", "sysrof"};
// The GCC- and clang-built files: the corpus's and our own fixtures.
const char* const kForeignCorpusFolders[] = {"elf-gcc"};
const std::string kFixtureDir = std::string(QUENMAR_SOURCE_DIR) + "/tests/fixtures";

struct SwitchSet {
  const char* name;  // names the digest file
  std::vector<std::string> switches;
};

const SwitchSet kSwitchSets[] = {
    {"plain", {}},     {"a", {"-a"}}, {"d", {"-d"}}, {"r", {"-r"}}, {"s", {"-s"}},
    {"g", {"-g"}},     {"i", {"-i"}}, {"f", {"-f"}}, {"m", {"-m"}}, {"l", {"-l"}},
    {"x", {"-x"}},     {"z", {"-z"}}, {"e", {"-e"}}, {"x_z", {"-x", "-z"}},
};

// Test names show the switch set, not the bytes of the parameter.
void PrintTo(const SwitchSet& set, std::ostream* out) { *out << set.name; }

bool UpdatingGolden() {
  const char* value = std::getenv("QUENMAR_UPDATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// FNV-1a, 64 bits: a fence against changed bytes, not a defence against
// chosen ones.
std::string Digest(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The header's echo line names the converter by the path it was started
// with; the table names it as a user typing the command would.
std::string WithPlainProgramName(std::string text) {
  const std::string built = QUENMAR_EXE;
  for (std::size_t at = text.find(built); at != std::string::npos;
       at = text.find(built, at + 7)) {
    text.replace(at, built.size(), "quenmar");
  }
  return text;
}

void AddFilesOf(const fs::path& dir, std::vector<fs::path>& files) {
  if (!fs::is_directory(dir)) return;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
  }
}

std::vector<fs::path> CorpusFiles(const auto& folders) {
  std::vector<fs::path> files;
  const std::string corpus = testing::CorpusDir();
  if (corpus.empty()) return files;
  for (const char* folder : folders) AddFilesOf(fs::path(corpus) / folder, files);
  return files;
}

std::vector<fs::path> Sorted(std::vector<fs::path> files) {
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> VendorFiles() { return Sorted(CorpusFiles(kVendorFolders)); }

std::vector<fs::path> ForeignFiles() {
  std::vector<fs::path> files = CorpusFiles(kForeignCorpusFolders);
  if (fs::is_directory(kFixtureDir)) {
    for (const auto& entry : fs::directory_iterator(kFixtureDir)) AddFilesOf(entry.path(), files);
  }
  return Sorted(files);
}

// One line of the table: "<folder>/<file> status=N <ext>=<digest> ..." for
// every file the run left beside the input, by name.
std::string ConvertAndDigest(const fs::path& input, const SwitchSet& set) {
  testing::TempDir dir;
  const std::string name = input.filename().string();
  fs::create_directory(dir.File("out"));
  fs::copy_file(input, dir.File(name));
  std::vector<std::string> args = set.switches;
  args.insert(args.end(), {name, "-o", "out/" + name});
  const testing::ProcessResult result = testing::RunQuenmar(args, dir.path());
  std::vector<std::string> outputs;
  for (const auto& entry : fs::directory_iterator(dir.File("out"))) {
    outputs.push_back(entry.path().filename().string());
  }
  std::sort(outputs.begin(), outputs.end());
  std::ostringstream line;
  line << input.parent_path().filename().string() << '/' << name << " status=" << result.status;
  for (const std::string& output : outputs) {
    const std::string bytes = WithPlainProgramName(dir.Read("out/" + output));
    line << ' ' << output << '=' << Digest(bytes);
  }
  return line.str();
}

std::map<std::string, std::string> ReadTable(const std::string& path) {
  std::map<std::string, std::string> table;
  std::istringstream in(testing::ReadFileBytes(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    table[line.substr(0, line.find(' '))] = line;
  }
  return table;
}

// Converts every file with the switch set and compares its line with the
// table `table_dir`/<set>.txt (rewritten first when updating).
void CheckDigests(const std::vector<fs::path>& files, const SwitchSet& set,
                  const std::string& table_dir) {
  const std::string table_path = kGoldenDir + table_dir + "/" + set.name + ".txt";
  if (UpdatingGolden()) {
    fs::create_directories(kGoldenDir + table_dir);
    std::ofstream out(table_path, std::ios::binary | std::ios::trunc);
    out << "# quenmar";
    for (const std::string& s : set.switches) out << ' ' << s;
    out << " <file> -o out/<file>: exit status and FNV-1a 64 of each output file\n";
    for (const fs::path& file : files) out << ConvertAndDigest(file, set) << '\n';
    ASSERT_TRUE(out.good()) << table_path;
  }
  const std::map<std::string, std::string> table = ReadTable(table_path);
  ASSERT_FALSE(table.empty()) << "no digest table " << table_path;
  for (const fs::path& file : files) {
    const std::string line = ConvertAndDigest(file, set);
    const std::string key = line.substr(0, line.find(' '));
    const auto expected = table.find(key);
    if (expected == table.end()) {
      ADD_FAILURE() << "not in the table: " << line;
      continue;
    }
    EXPECT_EQ(line, expected->second);
  }
}

class CorpusDigest : public ::testing::TestWithParam<SwitchSet> {};

TEST_P(CorpusDigest, VendorOutputsKeepEveryByte) {
  const std::vector<fs::path> files = VendorFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  CheckDigests(files, GetParam(), "corpus_digests");
}

// Without the corpus only the fixtures are converted: their lines must still
// be in the table, the corpus's lines are then not checked.
TEST_P(CorpusDigest, GccAndClangOutputsKeepEveryByte) {
  const std::vector<fs::path> files = ForeignFiles();
  ASSERT_FALSE(files.empty()) << "no fixtures in " << kFixtureDir;
  CheckDigests(files, GetParam(), "foreign_digests");
}

INSTANTIATE_TEST_SUITE_P(Switches, CorpusDigest, ::testing::ValuesIn(kSwitchSets),
                         [](const ::testing::TestParamInfo<SwitchSet>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quenmar
