// Cross-check of the S-record image against binutils objcopy, both ways:
// every byte objcopy writes must be in the converter's image at the same
// address with the same value, and the converter's image must hold no byte
// that objcopy does not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "elf/elf_pass_harness.h"
#include "elf/srecord_writer.h"
#include "support/elf_builder.h"
#include "support/image_bytes.h"
#include "support/program_path.h"
#include "support/temp_dir.h"

namespace quenmar::elf {
namespace {

namespace fs = std::filesystem;
using testing::ElfBuilder;
using testing::ImageBytes;

testing::HostTool Objcopy() {
  return testing::FindHostTool("objcopy", "the S-record cross-check", "binutils");
}

// The image the converter writes for the ELF file's bytes.
ImageBytes ConvertedImage(const std::string& elf_bytes) {
  ElfPassHarness h(std::vector<std::uint8_t>(elf_bytes.begin(), elf_bytes.end()));
  h.RunGetSection();
  OutputFile converted;
  converted.CreateInMemory();
  WriteSRecordImage(converted, "image.mot", h.reader, h.elf);
  return testing::ReadSRecordBytes(converted.contents());
}

// Reports the first few addresses of `kind` and how many there are.
void ReportAddresses(const std::string& what, const char* kind,
                     const std::vector<std::uint32_t>& addresses) {
  if (addresses.empty()) return;
  std::ostringstream first;
  for (std::size_t i = 0; i < std::min<std::size_t>(addresses.size(), 5); ++i) {
    first << " 0x" << std::hex << addresses[i];
  }
  ADD_FAILURE() << what << ": " << addresses.size() << " " << kind << ", first at" << first.str();
}

// Compares the converter's image of the ELF file at `path` with objcopy's,
// both ways; returns how many bytes the converter wrote.
std::size_t ExpectSameImage(const std::string& objcopy, const std::string& path,
                            const std::string& what) {
  const ImageBytes ours = ConvertedImage(testing::ReadFileBytes(path));
  const std::optional<ImageBytes> theirs = testing::ObjcopyImageBytes(objcopy, path);
  if (!theirs) {
    ADD_FAILURE() << what << ": objcopy -O srec failed";
    return ours.size();
  }
  std::vector<std::uint32_t> missing, extra, different;
  for (const auto& [address, byte] : *theirs) {
    const auto found = ours.find(address);
    if (found == ours.end()) {
      missing.push_back(address);
    } else if (found->second != byte) {
      different.push_back(address);
    }
  }
  for (const auto& [address, byte] : ours) {
    if (!theirs->contains(address)) extra.push_back(address);
  }
  ReportAddresses(what, "bytes objcopy writes that the .mot lacks", missing);
  ReportAddresses(what, "bytes in the .mot that objcopy does not write", extra);
  ReportAddresses(what, "bytes whose value differs from objcopy's", different);
  return ours.size();
}

std::size_t ExpectSameImage(const std::string& objcopy, const fs::path& path) {
  return ExpectSameImage(objcopy, path.string(),
                         path.parent_path().filename().string() + "/" + path.filename().string());
}

// The ELF files of a folder, in name order; none when the folder is absent.
std::vector<fs::path> ElfFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() &&
        testing::ReadFileBytes(entry.path().string()).starts_with("\x7F" "ELF")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> Pattern(std::size_t length, unsigned step, unsigned first = 0) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * step);
  return bytes;
}

constexpr std::uint32_t kShtInitArray = 14;
constexpr std::uint32_t kShfExclude = 0x80000000;

// One program with every kind of section the image rule tells apart: code,
// data across the 0x10000 and 0x1000000 record-type limits, constants of flags
// A and AE, .init_array, WAX, initialised data copied from its ROM address,
// and what stays out: a NOBITS section, an empty one, an unallocated one.
ElfBuilder EveryKindOfSection(bool big_endian) {
  ElfBuilder builder(big_endian, big_endian ? 42 : 173);
  builder.SetEntry(0x400);
  builder.AddSection("P", Pattern(300, 7), testing::kShtProgbits,
                     testing::kShfAlloc | testing::kShfExecInstr, 0x400);
  builder.AddSection("D", Pattern(33, 0xFF, 0xFF), testing::kShtProgbits,
                     testing::kShfAlloc | testing::kShfWrite, 0xFFF0);
  builder.AddSection("C", {9, 9, 9}, testing::kShtProgbits, testing::kShfAlloc, 0x2000);
  builder.AddSection("$ADDR_C_FE7F5D00", Pattern(12, 5), testing::kShtProgbits,
                     testing::kShfAlloc | kShfExclude, 0xFE7F5D00);
  builder.AddSection(".init_array", {0, 0, 4, 0, 0, 0, 4, 8}, kShtInitArray,
                     testing::kShfAlloc | testing::kShfWrite, 0x2100);
  builder.AddSection("PRAM", Pattern(18, 3), testing::kShtProgbits,
                     testing::kShfWrite | testing::kShfAlloc | testing::kShfExecInstr, 0x3000);
  builder.AddSection("H", Pattern(20, 13), testing::kShtProgbits,
                     testing::kShfAlloc | testing::kShfWrite, 0xFFFFF8);
  builder.AddSection("B", Pattern(16, 1), testing::kShtNobits,
                     testing::kShfAlloc | testing::kShfWrite, 0x4000);
  builder.AddSection("Empty", {}, testing::kShtProgbits, testing::kShfAlloc, 0x2200);
  builder.AddSection(".comment", Pattern(10, 1, 'a'), testing::kShtProgbits, 0, 0);
  builder.AddSymbol({"_main", 0x400, 300, 2, 1});
  // H is initialised data kept in ROM at 0x8000 and copied to its RAM address.
  builder.AddProgramHeader({1, 0, 0xFFFFF8, 0x8000, 20, 20, 6, 1, 7});
  return builder;
}

TEST(SRecordObjcopy, BuilderFilesAgree) {
  const testing::HostTool objcopy = Objcopy();
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(objcopy);
  for (const bool big : {true, false}) {
    const testing::TempDir dir;
    dir.Write("image.elf", EveryKindOfSection(big).BuildString());
    const std::size_t written =
        ExpectSameImage(objcopy.path, dir.File("image.elf"), big ? "big" : "little");
    EXPECT_EQ(written, 300u + 33 + 3 + 12 + 8 + 18 + 20) << (big ? "big" : "little");
  }
}

TEST(SRecordObjcopy, CorpusFilesAgree) {
  const testing::HostTool objcopy = Objcopy();
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(objcopy);
  const std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  int files = 0;
  std::size_t written = 0;
  for (const auto& folder : fs::directory_iterator(corpus)) {
    if (!folder.path().filename().string().starts_with("elf-")) continue;
    for (const fs::path& file : ElfFilesIn(folder.path())) {
      ++files;
      written += ExpectSameImage(objcopy.path, file);
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_GT(written, 0u);
}

// The project's own GCC and LLVM builds (tools/foreign-fixtures) and any
// test programs beside them.
TEST(SRecordObjcopy, FixturesAgree) {
  const testing::HostTool objcopy = Objcopy();
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(objcopy);
  const fs::path fixtures = fs::path(QUENMAR_SOURCE_DIR) / "tests/fixtures";
  std::size_t written = 0;
  for (const char* folder : {"foreign", "programs"}) {
    for (const fs::path& file : ElfFilesIn(fixtures / folder)) {
      if (file.extension() == ".elf") written += ExpectSameImage(objcopy.path, file);
    }
  }
  EXPECT_GT(written, 0u);
}

}  // namespace
}  // namespace quenmar::elf
