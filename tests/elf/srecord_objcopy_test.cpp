// Cross-check of the S-record image against binutils objcopy: every byte the
// converter writes must be the byte objcopy writes at that address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "elf/elf_pass_harness.h"
#include "elf/srecord_writer.h"
#include "support/elf_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar::elf {
namespace {

using testing::ElfBuilder;
using testing::TempDir;

// Looks through the PATH entries in order and returns the first that holds objcopy. An unset PATH
// counts as empty, and empty entries are passed over. An empty result tells the tests to skip.
std::string FindObjcopy() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / "objcopy";
    if (!dir.empty() && std::filesystem::exists(candidate)) return candidate.string();
  }
  return "";
}

// std::stoul throws when there is no hex digit at pos, so callers check the line's length before
// they read on.
unsigned HexByte(const std::string& text, std::size_t pos) {
  return static_cast<unsigned>(std::stoul(text.substr(pos, 2), nullptr, 16));
}

// The data bytes of an S-record file by address. Fails the test on a record
// whose count or checksum is wrong.
std::map<std::uint32_t, std::uint8_t> ParseSRecords(const std::string& text) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The converter ends its lines with CR LF and getline removes only the LF; a CR left in place
    // would upset the length check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 4 || line[0] != 'S') continue;
    const int type = line[1] - '0';
    const unsigned count = HexByte(line, 2);
    // The count covers address, data and checksum, two characters per byte, after the four
    // characters of type and count. S1061000010203E3 has count 6 and so 4 + 12 = 16 characters.
    EXPECT_EQ(line.size(), 4 + 2 * count) << line;
    if (line.size() != 4 + 2 * count) continue;
    // The checksum is the low byte of the complement of the sum over count, address and data. For
    // S1061000010203E3 the sum is 0x1C and the complement 0xE3.
    unsigned sum = count;
    for (unsigned i = 0; i < count - 1; ++i) sum += HexByte(line, 4 + 2 * i);
    EXPECT_EQ((~sum & 0xFF), HexByte(line, 4 + 2 * (count - 1))) << line;
    // Only S1, S2 and S3 carry data. Header and end records have their checksum tested above and
    // then add nothing to the map.
    if (type < 1 || type > 3) continue;
    // S1 has a 2-byte address, S2 one of 3 bytes and S3 one of 4.
    const unsigned address_bytes = type + 1;
    std::uint32_t address = 0;
    for (unsigned i = 0; i < address_bytes; ++i) address = (address << 8) | HexByte(line, 4 + 2 * i);
    for (unsigned i = address_bytes; i < count - 1; ++i) {
      // If two records cover the same address, the later one replaces the earlier.
      bytes[address++] = static_cast<std::uint8_t>(HexByte(line, 4 + 2 * i));
    }
  }
  return bytes;
}

// How objcopy is to place the sections: at the load addresses the program
// headers give, or each at its own address. The vendor linkers leave the
// physical addresses 0, which objcopy takes for load addresses and the
// converter does not.
enum class ObjcopyPlaces { kLoadAddress, kOwnAddress };

// Converts `image` both ways and compares; returns how many bytes the
// converter wrote.
std::size_t ExpectAgreement(const std::string& objcopy, const std::vector<std::uint8_t>& image,
                            const std::string& what,
                            ObjcopyPlaces places = ObjcopyPlaces::kLoadAddress) {
  ElfPassHarness h(image);
  // Must run before WriteSRecordImage, which works from the tables that this call fills in h.elf.
  h.RunGetSection();
  OutputFile converted;
  converted.CreateInMemory();
  WriteSRecordImage(converted, "image.mot", h.reader, h.elf);
  const auto ours = ParseSRecords(converted.contents());

  TempDir dir;
  dir.Write("image.elf", std::string(image.begin(), image.end()));
  std::vector<std::string> args = {"-O", "srec"};
  // The test on places sits in the loop condition, so for kLoadAddress no option is added and
  // objcopy keeps the load addresses of the program headers.
  for (std::size_t i = 0; places == ObjcopyPlaces::kOwnAddress && i < h.elf.sections.size(); ++i) {
    const SectionHeader& s = h.elf.sections[i];
    // Type 1 is PROGBITS; other types and empty sections have no bytes to move.
    if (s.sh_type != 1 || s.sh_size == 0) continue;
    const std::string name(h.reader.CString(h.elf.section_name_starts[i]));
    args.push_back("--change-section-lma");
    args.push_back(name + "=" + std::to_string(s.sh_addr));
  }
  args.push_back(dir.File("image.elf"));
  args.push_back(dir.File("objcopy.srec"));
  const auto result = testing::RunProcess(objcopy, args, dir.path());
  EXPECT_EQ(result.status, 0) << what << "\n" << result.output;
  const auto theirs = ParseSRecords(dir.Read("objcopy.srec"));

  std::size_t mismatches = 0;
  // The comparison runs one way: bytes that only objcopy writes are not reported. Callers
  // therefore check the returned count to notice an image that came out too small.
  for (const auto& [address, byte] : ours) {
    const auto found = theirs.find(address);
    if (found == theirs.end() || found->second != byte) {
      // Details stop after five bytes so that one shifted section does not flood the log; the
      // total is still checked below.
      if (++mismatches <= 5) {
        ADD_FAILURE() << what << ": byte at 0x" << std::hex << address << " is "
                      << int{byte} << ", objcopy has "
                      << (found == theirs.end() ? std::string("none")
                                                : std::to_string(found->second));
      }
    }
  }
  EXPECT_EQ(mismatches, 0u) << what;
  return ours.size();
}

TEST(SRecordObjcopy, BuilderFilesAgree) {
  const std::string objcopy = FindObjcopy();
  if (objcopy.empty()) GTEST_SKIP() << "objcopy not found";
  for (const bool big : {true, false}) {
    ElfBuilder builder(big, big ? 42 : 173);
    std::vector<std::uint8_t> code(300), data(33), high(20);
    // The patterns vary from byte to byte, so a shifted or repeated record shows up as a mismatch.
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xFF - i);
    for (std::size_t i = 0; i < high.size(); ++i) high[i] = static_cast<std::uint8_t>(i * 13);
    builder.SetEntry(0x400);
    builder.AddSection("P", code, testing::kShtProgbits,
                       testing::kShfAlloc | testing::kShfExecInstr, 0x400);
    // 16 of the 33 bytes lie below 0x10000 and 17 from there on, where a 2-byte address no longer
    // suffices.
    builder.AddSection("D", data, testing::kShtProgbits, testing::kShfAlloc | testing::kShfWrite,
                       0xFFF0);  // crosses 0x10000
    builder.AddSection("C", {9, 9, 9}, testing::kShtProgbits, testing::kShfAlloc, 0x2000);
    builder.AddSection("H", high, testing::kShtProgbits, testing::kShfAlloc | testing::kShfWrite,
                       0xFFFFF8);  // crosses 0x1000000
    builder.AddSection("B", {}, testing::kShtNobits, testing::kShfAlloc | testing::kShfWrite,
                       0x3000);
    builder.AddSymbol({"_main", 0x400, 300, 2, 1});
    // H is initialised data kept in ROM at 0x8000 and copied to its RAM address.
    builder.AddProgramHeader({1, 0, 0xFFFFF8, 0x8000, 20, 20, 6, 1, 4});
    const std::size_t written = ExpectAgreement(objcopy, builder.Build(), big ? "big" : "little");
    // The sum is 300 + 33 + 20 = 353. B has no contents, and the 3 bytes of C, which has neither
    // the write nor the execute flag, are not expected in the converter's output.
    EXPECT_EQ(written, code.size() + data.size() + high.size());
  }
}

TEST(SRecordObjcopy, CorpusFilesAgree) {
  const std::string objcopy = FindObjcopy();
  if (objcopy.empty()) GTEST_SKIP() << "objcopy not found";
  const std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  int files = 0;
  std::size_t written = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = testing::ReadFileBytes(entry.path().string());
    // The literal is split because \x7FE would otherwise take the E as another hex digit.
    if (!bytes.starts_with("\x7F" "ELF")) continue;
    ++files;
    // The name of the directory holding the file decides: one ending in gcc means usable load
    // addresses, and any other is treated as vendor linker output.
    const bool vendor = !entry.path().parent_path().filename().string().ends_with("gcc");
    written += ExpectAgreement(objcopy, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                               entry.path().filename().string(),
                               vendor ? ObjcopyPlaces::kOwnAddress : ObjcopyPlaces::kLoadAddress);
  }
  // Without these two checks, a corpus with no ELF file, or with images that convert to nothing,
  // would pass unnoticed.
  EXPECT_GT(files, 0);
  EXPECT_GT(written, 0u);
}

// The project's own GCC and LLVM builds (tools/foreign-fixtures): their
// images as objcopy places them.
TEST(SRecordObjcopy, ForeignFixturesAgree) {
  const std::string objcopy = FindObjcopy();
  if (objcopy.empty()) GTEST_SKIP() << "objcopy not found";
  const std::filesystem::path fixtures =
      std::filesystem::path(QUENMAR_SOURCE_DIR) / "tests/fixtures/foreign";
  std::size_t written = 0;
  // Looks at this directory only, not below it. The fixtures belong to the source tree, so a
  // missing directory raises an exception instead of skipping the test.
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".elf") continue;
    const std::string bytes = testing::ReadFileBytes(entry.path().string());
    written += ExpectAgreement(objcopy, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                               entry.path().filename().string(), ObjcopyPlaces::kLoadAddress);
  }
  EXPECT_GT(written, 0u);
}

}  // namespace
}  // namespace quenmar::elf
