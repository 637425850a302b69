// Real assembler output from the shared corpus. The expected totals and
// line numbers are taken from the files here, by a reading of the fragments
// that shares no code with the converter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/convert_in_memory.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

struct CorpusRecord {
  unsigned type = 0;
  std::string data;
};

std::vector<CorpusRecord> SplitRecords(const std::string& file) {
  std::vector<CorpusRecord> records;
  std::string data;
  for (std::size_t pos = 0; pos + 1 < file.size();) {
    const unsigned type = static_cast<unsigned char>(file[pos]);
    const std::size_t length = static_cast<unsigned char>(file[pos + 1]);
    if (length < 3 || pos + length > file.size()) break;
    data += file.substr(pos + 2, length - 3);
    pos += length;
    if (type & 0x80) {
      records.push_back({type & 0x7F, data});
      data.clear();
    }
  }
  return records;
}

unsigned Byte(const std::string& data, std::size_t pos) {
  return pos < data.size() ? static_cast<unsigned char>(data[pos]) : 0;
}
unsigned Word(const std::string& data, std::size_t pos) {
  return Byte(data, pos) << 8 | Byte(data, pos + 1);
}

struct Expected {
  std::vector<unsigned> line_numbers;  // entries with flag word 0, in order
  unsigned entries = 0;                // all entries of all line records
  unsigned symbols = 0;
  std::size_t largest_line_record = 0;
};

Expected ExpectFrom(const std::string& file) {
  Expected expected;
  unsigned width = 4;
  for (const CorpusRecord& record : SplitRecords(file)) {
    const std::string& d = record.data;
    if (record.type == 0x04) width = (Byte(d, 21) & 0x78) >> 3;
    if (record.type == 0x38) {
      expected.largest_line_record = std::max(expected.largest_line_record, d.size());
      std::size_t pos = 2;
      for (unsigned i = 0, count = Word(d, 0); i < count; ++i) {
        ++expected.entries;
        if (Word(d, pos) == 0) expected.line_numbers.push_back(Word(d, pos + 2));
        pos += 6 + 2 * width;
        pos += 2 + 4 * Word(d, pos);
      }
    }
    if (record.type == 0x34) {
      const unsigned first = Byte(d, 0), kind = first >> 1;
      const unsigned storage_class = Byte(d, 3 + 1 + Byte(d, 3) + 2);
      if ((first & 1) && (kind == 0 || kind == 1 || kind == 3) &&
          (storage_class == 2 || storage_class == 4)) {
        ++expected.symbols;
      }
    }
  }
  return expected;
}

std::vector<std::string> CrlfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void CheckCorpusFile(const std::string& name, std::size_t least_largest_record) {
  const std::string corpus = testing::CorpusDir();
  const std::string path = corpus + "/sysrof/" + name;
  if (corpus.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  const Expected expected = ExpectFrom(testing::ReadFileBytes(path));
  ASSERT_GE(expected.largest_line_record, least_largest_record);

  testing::TempDir dir;
  const auto result = testing::RunQuenmar({path, "-o", dir.File("out")}, dir.path());
  const std::size_t lines = expected.line_numbers.size();
  const int status = expected.symbols == 0 ? -3 : lines == 0 ? -4 : 0;
  EXPECT_EQ(result.status, status);
  EXPECT_TRUE(result.output.ends_with("complete symbols=" + std::to_string(expected.symbols) +
                                      " lines=" + std::to_string(lines) + "\n"))
      << result.output;

  // Every line entry with flag word 0 reaches the line file, in record order.
  EXPECT_EQ(dir.Exists("out.LIN"), lines != 0);
  std::vector<unsigned> written;
  const std::regex file_line(R"([-+]?\*\*\*\*  .*)");
  const std::regex address_line(R"(0x[0-9A-F]{8} [ 0-9]{4}[0-9])");
  for (const std::string& line : CrlfLines(dir.Read("out.LIN"))) {
    if (std::regex_match(line, address_line)) {
      written.push_back(static_cast<unsigned>(std::stoul(line.substr(11))));
    } else {
      EXPECT_TRUE(std::regex_match(line, file_line)) << line;
    }
  }
  EXPECT_EQ(written, expected.line_numbers) << expected.entries << " entries in all";

  // The listing: address, name padded to 65, type, optional dimensions.
  EXPECT_EQ(dir.Exists("out.SYM"), expected.symbols != 0);
  const std::regex symbol_line(
      R"(0x[0-9A-F]{8} .{65,} \((BYTE|WORD|LONG|FLOT|DBLE|LGDL|VOID)\)( (\[(-?[0-9]+ )+\])?)?)");
  const auto symbol_lines = CrlfLines(dir.Read("out.SYM"));
  for (const std::string& line : symbol_lines) EXPECT_TRUE(std::regex_match(line, symbol_line)) << line;
  EXPECT_LE(symbol_lines.size(), expected.symbols);
}

// Its 23 line entries all carry flag word 1 and stay out of the line file;
// its two local symbols wait for symbol types that never come.
TEST(SysrofCorpus, H8AssemblerOutput) { CheckCorpusFile("h8_300h_asm_seq.abs", 0); }

// One line record of 262,148 bytes with 16,384 entries.
TEST(SysrofCorpus, ShAssemblerOutputWithLargeLineRecord) {
  CheckCorpusFile("sh_asm_char_rom.abs", 262148);
}

// Every prefix of a real file converts in-process without reading past it.
TEST(SysrofCorpus, H8AssemblerOutputTruncatedAtEveryByte) {
  const std::string corpus = testing::CorpusDir();
  const std::string path = corpus + "/sysrof/h8_300h_asm_seq.abs";
  if (corpus.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  const std::string file = testing::ReadFileBytes(path);
  const std::vector<std::uint8_t> whole(file.begin(), file.end());
  const auto full = testing::ConvertSysrofInMemory(whole);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const auto run = testing::ConvertSysrofInMemory({whole.begin(), whole.begin() + length});
    EXPECT_TRUE(run.converted) << length;
    EXPECT_LE(run.counters.symbols, full.counters.symbols) << length;
    EXPECT_EQ(full.line_work.compare(0, run.line_work.size(), run.line_work), 0) << length;
  }
}

}  // namespace
}  // namespace quenmar
