// Every ELF file of the shared corpus converted by the built program: the
// symbol, member and line files it leaves are well formed (complete records
// in the writer's order, consistent indices, member-list indices that point
// into the member file, the line-file grammar) and agree with the totals and
// the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/record_parser.h"
#include "support/temp_dir.h"

namespace quenmar::testing {
namespace {

constexpr char kTitleLine[] = "/Pelgrin(ELForIEEE695)-Symbol-Converter\r\n";

std::vector<std::string> CorpusElfFiles() {
  std::vector<std::string> files;
  const std::string corpus = CorpusDir();
  if (corpus.empty() || !std::filesystem::is_directory(corpus)) return files;
  for (const auto& folder : std::filesystem::directory_iterator(corpus)) {
    if (!folder.is_directory() || !folder.path().filename().string().starts_with("elf-")) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      if (file.is_regular_file()) files.push_back(file.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Totals {
  long symbols = -1;
  long lines = -1;
};

Totals ReadTotals(const std::string& console) {
  static const std::regex totals("complete symbols=([0-9]+) lines=([0-9]+)\n");
  std::smatch m;
  Totals result;
  if (std::regex_search(console, m, totals)) {
    result.symbols = std::stol(m[1].str());
    result.lines = std::stol(m[2].str());
  }
  return result;
}

void ExpectNoErrors(const RecordFile& file, const std::string& what) {
  for (std::size_t i = 0; i < file.errors.size() && i < 10; ++i) {
    ADD_FAILURE() << what << ": " << file.errors[i];
  }
}

// Member-file indices are store positions: increasing, never renumbered; a
// structure member's list follows it directly; STRUCT2P lists point at the
// records of the structure being expanded, or are -1 when it is not stored.
void CheckMemberFile(const RecordFile& members, long long store_end) {
  int previous = -1;
  for (const ParsedRecord& r : members.records) {
    SCOPED_TRACE("member record at line " + std::to_string(r.line));
    EXPECT_GT(r.index, previous);
    previous = r.index;
    EXPECT_EQ(r.fields.at("ident"), "MEMBER");
    EXPECT_FALSE(r.fields.at("name").empty());
    EXPECT_GE(r.Number("nest"), 1);
    if (!r.HasKind("STRUCT")) continue;
    const long long top = r.Number("mebtop");
    const long long end = r.Number("mebend");
    if (r.HasKind("STRUCT2P")) {
      if (top == -1) {
        EXPECT_EQ(end, -1);
      } else {
        EXPECT_LE(0, top);
        EXPECT_LE(top, end);
        EXPECT_LT(end, store_end);
      }
    } else {
      EXPECT_EQ(top, r.index + 1);
    }
  }
}

// A symbol-file STRUCT record's list lies inside the member file, or is
// empty (mebend one below mebtop, a list that stages no records).
void CheckSymbolFile(const RecordFile& symbols, long long store_end) {
  int previous = -1;
  for (const ParsedRecord& r : symbols.records) {
    SCOPED_TRACE("symbol record at line " + std::to_string(r.line));
    // Record 0 of a symbol, its named working records, then its static
    // copies numbered again from 0.
    EXPECT_TRUE(r.index == 0 || r.index > previous) << r.index << " after " << previous;
    previous = r.index;
    EXPECT_NE(r.fields.at("ident"), "UNIT");
    if (!r.HasKind("STRUCT")) continue;
    const long long top = r.Number("mebtop");
    const long long end = r.Number("mebend");
    EXPECT_LE(0, top);
    if (end == top - 1) {
      EXPECT_LE(top, store_end);
    } else {
      EXPECT_LE(top, end);
      EXPECT_LT(end, store_end);
    }
  }
}

// The line file: header comments, one "/Dwarf-Version[%d]" line, then
// sequences of directory, file and entry lines. Returns the entry count.
long CheckLineFile(const std::string& bytes) {
  static const std::regex entry(R"(\+0x[0-9A-F]{8} ( {4}[0-9]| {3}[0-9]{2}| {2}[0-9]{3}| [0-9]{4}|[0-9]{5,}))");
  EXPECT_TRUE(bytes.starts_with(kTitleLine));
  long entries = 0;
  int version_lines = 0;
  bool in_sequence = false;
  bool after_file = false;  // an entry may follow a file line or an entry
  bool after_directory = false;
  bool body = false;
  std::size_t line_no = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line file ends without CR LF";
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    ++line_no;
    SCOPED_TRACE("line file line " + std::to_string(line_no) + ": " + line);
    if (!body && line.starts_with("/")) {
      if (line.starts_with("/Dwarf-Version[")) ++version_lines;
      continue;
    }
    body = true;
    EXPECT_FALSE(after_directory && !line.starts_with("+****  ")) << "directory without file";
    after_directory = false;
    if (line == "#LNE_start_sequence#") {
      in_sequence = true;
      after_file = false;
    } else if (line == "$LNE_end_sequence=") {
      EXPECT_TRUE(in_sequence);
      in_sequence = after_file = false;
    } else if (line.starts_with("-****  ")) {
      EXPECT_TRUE(in_sequence);
      after_directory = true;
    } else if (line.starts_with("+****  ")) {
      EXPECT_TRUE(in_sequence);
      after_file = true;
    } else if (std::regex_match(line, entry)) {
      EXPECT_TRUE(after_file);
      ++entries;
    } else {
      ADD_FAILURE() << "not a line-file line";
    }
  }
  EXPECT_EQ(version_lines, 1);
  EXPECT_FALSE(in_sequence) << "the last sequence has no end line";
  return entries;
}

TEST(ElfCorpus, EveryFileConvertsToWellFormedOutputs) {
  const std::vector<std::string> files = CorpusElfFiles();
  if (files.empty()) GTEST_SKIP() << "no ELF files in the corpus";
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    TempDir dir;
    dir.Write("prog.abs", ReadFileBytes(path));
    const ProcessResult result = RunQuenmar({"prog.abs"}, dir.path());
    const Totals totals = ReadTotals(result.output);
    ASSERT_GE(totals.symbols, 0) << result.output;

    const int expected_status = totals.symbols == 0 ? -3 : totals.lines == 0 ? -4 : 0;
    EXPECT_EQ(result.status, expected_status);
    EXPECT_EQ(dir.Exists("prog.SYM"), totals.symbols > 0);
    EXPECT_EQ(dir.Exists("prog.LIN"), totals.lines > 0);
    EXPECT_FALSE(dir.Exists("prog.LXX"));

    ASSERT_TRUE(dir.Exists("prog.MEB"));
    const std::string meb_bytes = dir.Read("prog.MEB");
    EXPECT_TRUE(meb_bytes.starts_with(kTitleLine));
    const RecordFile members = ParseRecordFile(meb_bytes);
    ExpectNoErrors(members, "member file");
    const long long store_end = members.records.empty() ? 0 : members.records.back().index + 1;
    CheckMemberFile(members, store_end);

    if (totals.symbols > 0) {
      const std::string sym_bytes = dir.Read("prog.SYM");
      EXPECT_TRUE(sym_bytes.starts_with(kTitleLine));
      const RecordFile symbols = ParseRecordFile(sym_bytes);
      ExpectNoErrors(symbols, "symbol file");
      CheckSymbolFile(symbols, store_end);
      // Every counted symbol wrote its record 0 unless the writer passed it
      // over; static copies add records of index 0 as well.
      EXPECT_FALSE(symbols.records.empty());
    }
    if (totals.lines > 0) {
      const std::string lin = dir.Read("prog.LIN");
      const long entries = CheckLineFile(lin);
      // The gcc DWARF 4 file's line work file holds its entries before any
      // file line (no directory or file list is read from its line header),
      // and the finished line file drops entries without a file. DWARF 2
      // and 3 output of the Renesas compilers keeps every entry.
      if (lin.find("/Dwarf-Version[4]\r\n") == std::string::npos) {
        EXPECT_EQ(entries, std::min(totals.lines, 200000L));
      } else {
        EXPECT_LE(entries, totals.lines);
      }
    }
  }
}

}  // namespace
}  // namespace quenmar::testing
