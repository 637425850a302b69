// IEEE-695 runs through the real converter: exit status, the files left
// behind, and the real compilers' files of the shared corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/convert_in_memory.h"
#include "support/ieee695_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::Ieee695Builder;
using testing::RunQuenmar;
using testing::TempDir;
using testing::kTitleLines;

// One function with one automatic variable gives two symbols. The line block is optional, because
// its absence alone changes the exit status.
std::string ModuleFile(bool with_lines) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginModule("m").BeginFunction("f", 16, 0x100).Auto(1, "a", 16, 2).EndFunction(0x120).End();
  if (with_lines) b.BeginLines("m.c").Line(2, 3, 0x100).Line(2, 4, 0x108).End();
  return b.str();
}

TEST(IeeeProcess, SymbolsAndLines) {
  TempDir dir;
  dir.Write("prog.x30", ModuleFile(true));
  const auto result = RunQuenmar({"prog.x30"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("complete symbols=2 lines=2\n"), std::string::npos);
  // The whole line file is compared: title lines, the source file heading, then one entry per line
  // record.
  EXPECT_EQ(dir.Read("prog.LIN"),
            Crlf(std::string(kTitleLines) + "+****  m.c\n+0x00000100     3\n+0x00000108     4\n"));
  const std::string symbols = dir.Read("prog.SYM");
  // rfind with position 0 tests for a prefix, so the title lines must open the file.
  EXPECT_EQ(symbols.rfind(Crlf(kTitleLines), 0), 0u);
  EXPECT_NE(symbols.find(Crlf("+ name[f]\n+ location[0x100]\n")), std::string::npos);
  EXPECT_FALSE(dir.Exists("prog.LXX"));  // renamed to the line file
}

TEST(IeeeProcess, TraceGoesToStandardOutputToo) {
  TempDir dir;
  dir.Write("prog.x30", ModuleFile(true));
  // The same lines are expected with a plain newline on standard output and with CR LF in the
  // symbol file. The numbers are those of ModuleFile in hex, such as type 16 as 0x10.
  const auto result = RunQuenmar({"-d", "prog.x30"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("/NN[0x1] auto[a] TY[0x10] stack[0x2]\n"), std::string::npos);
  EXPECT_NE(result.output.find("/NN[0x2] line[4] adr[0x108]\n"), std::string::npos);
  EXPECT_NE(dir.Read("prog.SYM").find(Crlf("/NN[0x1] auto[a] TY[0x10] stack[0x2]\n")),
            std::string::npos);
}

TEST(IeeeProcess, SymbolsWithoutLines) {
  TempDir dir;
  dir.Write("prog.x30", ModuleFile(false));
  const auto result = RunQuenmar({"prog.x30"}, dir.path());
  // No line entries is a status of its own. The symbol file is kept and no line file is left
  // behind.
  EXPECT_EQ(result.status, -4);
  EXPECT_TRUE(dir.Exists("prog.SYM"));
  EXPECT_FALSE(dir.Exists("prog.LIN"));
}

TEST(IeeeProcess, RejectedHeaderLeavesNothing) {
  TempDir dir;
  Ieee695Builder b;
  // A second 0xE0 stands where the header should go on, so the header is rejected. The totals are
  // still printed, both zero.
  b.AppendCode(0xE0).AppendName("M16C").AppendName("p").AppendCode(0xE0);
  dir.Write("prog.x30", b.str());
  const auto result = RunQuenmar({"prog.x30"}, dir.path());
  EXPECT_EQ(result.status, -3);
  EXPECT_NE(result.output.find("complete symbols=0 lines=0\n"), std::string::npos);
  EXPECT_FALSE(dir.Exists("prog.SYM"));
  EXPECT_FALSE(dir.Exists("prog.LIN"));
}

TEST(IeeeProcess, OutputThatCannotBeCreated) {
  TempDir dir;
  dir.Write("prog.x30", ModuleFile(true));
  const auto result = RunQuenmar({"prog.x30", "-o", "missing/dir/out"}, dir.path());
  EXPECT_EQ(result.status, -2);
}

// A file without its title lines and "/" trace lines.
std::string StripTrace(const std::string& file) {
  std::istringstream in(file);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    // getline leaves the CR in place, so adding the newline gives back CR LF. Title lines start
    // with "/" as well and go the same way, which is why the caller puts them back in front.
    if (!line.starts_with("/")) kept += line + "\n";
  }
  return kept;
}

struct ModuleRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// Module name -> range, from the BB3 trace lines of a symbol file.
std::map<std::string, ModuleRange> ModuleRanges(const std::string& symbols) {
  // Lines keep their CR, so the pattern ends with it. The unit name may contain brackets, because
  // the greedy group gives back only as much as "] Start[" needs.
  static const std::regex kModuleLine(
      R"(^/BlockSize\[[0-9a-f]+\] Unit\[(.*)\] Start\[0x([0-9A-F]+)\] End\[0x([0-9A-F]+)\]\r$)");
  std::map<std::string, ModuleRange> ranges;
  std::istringstream in(symbols);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    // The two cheap text tests keep the regex away from nearly all other lines of a large trace.
    if (line.starts_with("/BlockSize[") && line.find("] Start[") != std::string::npos &&
        std::regex_match(line, m, kModuleLine)) {
      // A module name that occurs twice keeps the range of its last line.
      ranges[m[1]] = {static_cast<std::uint32_t>(std::stoul(m[2], nullptr, 16)),
                      static_cast<std::uint32_t>(std::stoul(m[3], nullptr, 16))};
    }
  }
  return ranges;
}

// The value forms of record lines.
enum class Value { kHex, kDecimal, kText };

// Hex needs 0x and at least one digit, upper case only, so a bare "0x" fails. Decimal may have one
// leading minus, but "-" alone fails because nothing is left after it. Text just has to be there.
bool ValueIs(std::string_view value, Value form) {
  if (form == Value::kText) return !value.empty();
  if (form == Value::kHex) {
    if (!value.starts_with("0x") || value.size() < 3) return false;
    return value.substr(2).find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
  }
  if (value.starts_with("-")) value.remove_prefix(1);
  return !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
}

// "+ field[value]" (or ": index[value]") with a value of the given form.
bool LineIs(const std::string& line, std::string_view field, Value form) {
  // `field` ends with its opening bracket and the line must end with the closing one, so the
  // length below cannot go negative. For "+ nest[0]" the field has 7 of 9 characters, which leaves
  // 9 - 7 - 1 = 1 for the value.
  if (!line.starts_with(field) || !line.ends_with("]")) return false;
  return ValueIs(std::string_view(line).substr(field.size(), line.size() - field.size() - 1), form);
}

// Checks that every record of a symbol file has the lines of the record
// syntax in their order, the optional ones exactly when its kind calls for them.
void ExpectWellFormedRecords(const std::string& symbols, const std::string& what) {
  std::istringstream in(symbols);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // ASSERT_TRUE leaves only this function, which must therefore return void. The calling test
    // goes on.
    ASSERT_TRUE(!line.empty() && line.back() == '\r') << what << ": line without CR LF";
    line.pop_back();
    if (!line.starts_with("/")) lines.push_back(line);
  }
  std::size_t i = 0;
  bool ok = true;
  // Checks one line and moves past it, even when it does not match, so lines[i - 1] is the line
  // just taken. After a mismatch `ok` stays false and further calls do nothing, which avoids a
  // flood of follow-up errors from one shifted line.
  auto take = [&](std::string_view field, Value form) {
    if (!ok) return false;
    ok = i < lines.size() && LineIs(lines[i], field, form);
    EXPECT_TRUE(ok) << what << ": record line " << i << " ["
                    << (i < lines.size() ? lines[i] : "end") << "] is not " << field;
    ++i;
    return ok;
  };
  auto next_is = [&](std::string_view field) { return i < lines.size() && lines[i].starts_with(field); };
  static const std::set<std::string> kIdents = {"LABEL",   "VARIABLE", "MEMBER",  "PROGRAM",
                                                "S_PROGRAM", "LOCAL_S", "LOCAL_R", "LOCAL_F"};
  // Each word carries its own trailing blank and the order is fixed, as in "+ kind[ARRAY STRUCT
  // ]". SIMPLE stands only by itself.
  static const std::regex kKinds(R"(\+ kind\[((ARRAY )?(POINTER )?(STRUCT )?(BIT )?|SIMPLE )\])");
  int records = 0;
  while (ok && i < lines.size()) {
    ++records;
    take(": index[", Value::kDecimal);
    take("+ nest[", Value::kDecimal);
    take("+ name[", Value::kText);
    take("+ location[", Value::kHex);
    take("+ typen[", Value::kText);
    if (take("+ ident[", Value::kText)) {
      const std::string& ident = lines[i - 1];
      // "+ ident[" has 8 characters, and 9 with the closing bracket, which leaves the bare word.
      EXPECT_EQ(kIdents.count(ident.substr(8, ident.size() - 9)), 1u) << what << ": " << ident;
    }
    if (!ok) break;
    // At the end of the lines the kind is an empty string, which fails the match instead of
    // reading past the vector.
    const std::string kind = i < lines.size() ? lines[i] : "";
    ok = std::regex_match(kind, kKinds);
    EXPECT_TRUE(ok) << what << ": " << kind;
    ++i;
    if (kind.find("ARRAY") != std::string::npos) {
      take("+ ele[", Value::kText);
      if (ok) {
        std::istringstream dims(lines[i - 1].substr(6));
        int count = 0;
        // Reading stops at the closing bracket, which is no number. An array record must list
        // seven dimensions, however many the array has.
        for (int d; dims >> d;) ++count;
        EXPECT_EQ(count, 7) << what << ": " << lines[i - 1];
      }
    }
    take("+ fstart[", Value::kHex);
    take("+ fend[", Value::kHex);
    // A bit field has an offset and a size in place of the two byte counts, never both pairs.
    if (kind.find("BIT") != std::string::npos) {
      take("+ bit_off[", Value::kHex);
      take("+ bit_size[", Value::kHex);
    } else {
      take("+ one_byte[", Value::kDecimal);
      take("+ total_byte[", Value::kDecimal);
    }
    if (kind.find("STRUCT") != std::string::npos) take("+ struct_len[", Value::kDecimal);
    // The kind does not tell whether register lines follow, so their presence decides. Once regn
    // is there the next three are required, and floc can come only after them.
    if (next_is("+ regn[")) {
      take("+ regn[", Value::kText);
      take("+ regcode[", Value::kHex);
      take("+ regop1[", Value::kDecimal);
      take("+ regop2[", Value::kDecimal);
      if (next_is("+ floc[")) take("+ floc[0 ", Value::kText);
    }
    ok = ok && i < lines.size() && lines[i] == "=";
    EXPECT_TRUE(ok) << what << ": record line " << i << " is not the end of a record";
    ++i;
  }
  // Without this a file holding only its title lines would pass.
  EXPECT_GT(records, 0) << what;
}

TEST(IeeeProcess, CorpusFilesConvert) {
  const std::string corpus = testing::CorpusDir();
  // The corpus is optional, so the test is skipped where it is not set up.
  if (corpus.empty() || !std::filesystem::is_directory(corpus + "/ieee695")) {
    GTEST_SKIP() << "no IEEE-695 corpus";
  }
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus + "/ieee695")) {
    const std::string input = entry.path().string();
    const std::string what = entry.path().filename().string();
    TempDir dir;
    const auto plain = RunQuenmar({input, "-o", dir.File("plain")}, dir.path());
    EXPECT_EQ(plain.status, 0) << what;
    ExpectWellFormedRecords(dir.Read("plain.SYM"), what);

    // The second run is needed because module ranges appear only in trace lines.
    const auto traced = RunQuenmar({"-d", input, "-o", dir.File("traced")}, dir.path());
    EXPECT_EQ(traced.status, 0) << what;
    const std::string symbols = dir.Read("traced.SYM");
    const auto ranges = ModuleRanges(symbols);
    ASSERT_FALSE(ranges.empty()) << what;
    // Each file line belongs to the module named like its source file; the
    // entries of a module with function blocks lie inside its range. An
    // assembler module has no function blocks, hence no range to check.
    std::istringstream lines(dir.Read("traced.LIN"));
    const ModuleRange* range = nullptr;
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("+****  ")) {
        // The heading mark takes 7 characters and the CR at the end one more. "+****  blink.c"
        // with its CR has 15 characters, so 7 remain, and stem turns blink.c into blink.
        const std::string stem = std::filesystem::path(line.substr(7, line.size() - 8)).stem().string();
        const auto found = ranges.find(stem);
        // A start above the end marks a range without functions. Then, and for an unknown name,
        // `range` is null and the entries up to the next heading are not checked.
        range = found != ranges.end() && found->second.start <= found->second.end ? &found->second
                                                                                 : nullptr;
        continue;
      }
      if (!line.starts_with("+0x") || !range) continue;
      ++checked;
      const std::uint32_t address = std::stoul(line.substr(3, 8), nullptr, 16);
      // The end address belongs to the range.
      EXPECT_TRUE(range->start <= address && address <= range->end) << what << ": " << line;
    }
    // Guards against a pass in which no heading matched a module.
    EXPECT_GT(checked, 0) << what;
    // Tracing may add its own lines to the line file but must not change, drop or reorder the
    // others.
    EXPECT_EQ(dir.Read("plain.LIN"), Crlf(kTitleLines) + StripTrace(dir.Read("traced.LIN")))
        << what;
    ++converted;
  }
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace quenmar
