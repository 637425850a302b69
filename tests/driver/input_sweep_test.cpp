// Broken input never crashes or hangs a run: prefixes of the shipped example
// and of builder-made fixtures, and single-byte mutations of the real files of
// the corpus, each converted in-process. In the sanitizer build any
// out-of-bounds read or undefined behaviour aborts the test; a run that does
// not end within the watchdog's limit fails it.
//
// Sampling, to keep the sweep to a few minutes under AddressSanitizer:
// - prefixes: every length for inputs up to kAllPrefixesUpTo bytes; beyond
//   that every length of the first kAllPrefixesUpTo bytes, then about
//   kStridedPrefixes lengths evenly spread over the rest (and the whole file);
// - mutations: kMutationsPerFile per corpus file, from a fixed seed; half of
//   them hit the first kHeaderBytes (headers and tables the readers trust),
//   half anywhere. Each replaces one byte with a different value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/message_channel.h"
#include "driver/run_driver.h"
#include "elf/elf_file.h"
#include "support/c_abbrevs.h"
#include "support/dwarf_builder.h"
#include "support/dwarf_line_builder.h"
#include "support/elf_builder.h"
#include "support/sysrof_builder.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::ElfBuilder;
using testing::TempDir;

constexpr std::size_t kAllPrefixesUpTo = 512;
constexpr std::size_t kStridedPrefixes = 128;
constexpr int kMutationsPerFile = 8;
constexpr std::size_t kHeaderBytes = 4096;
constexpr std::uint32_t kMutationSeed = 0x51A7E5u;
// Generous: only an endless loop comes near this. The sanitizer builds run
// several times slower, most of all where a -d trace is written, and the
// sweep may share the processors with other tests, so there it is longer.
#ifdef QUENMAR_SANITIZER_BUILD
constexpr int kBuildSlowdown = 6;
#else
constexpr int kBuildSlowdown = 1;
#endif
constexpr auto kRunLimit = std::chrono::seconds(20 * kBuildSlowdown);

struct SweepInput {
  std::string name;
  std::string bytes;
  std::vector<std::string> switches;
};

bool IsKnownStatus(int status) {
  return status == kStatusOk || status == kStatusNoInput || status == kStatusBadFormat ||
         status == kStatusNoSymbols || status == kStatusNoLines;
}

// One whole conversion of `bytes` in `dir`, outputs beside the input.
int ConvertInDirectory(const TempDir& dir, const std::string& bytes,
                       const std::vector<std::string>& switches) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::filesystem::remove_all(entry.path());
  }
  dir.Write("input.abs", bytes);
  std::vector<std::string> args = {"quenmar"};
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(dir.File("input.abs"));
  std::string messages;
  MessageChannel channel(&messages);
  return RunConverter(args, channel);
}

// Runs one conversion on a worker thread. A run that outlives the limit
// cannot be stopped from outside, so the whole test process ends with the
// case named: a hang fails this test instead of timing out the suite.
int ConvertUnderWatchdog(const TempDir& dir, const std::string& bytes,
                         const std::vector<std::string>& switches, const std::string& label) {
  std::promise<int> status;
  std::future<int> result = status.get_future();
  std::thread worker([&] { status.set_value(ConvertInDirectory(dir, bytes, switches)); });
  if (result.wait_for(kRunLimit) != std::future_status::ready) {
    std::fprintf(stderr, "input sweep: %s did not finish within %lld s\n", label.c_str(),
                 static_cast<long long>(kRunLimit.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  worker.join();
  return result.get();
}

std::vector<std::size_t> PrefixLengths(std::size_t size) {
  std::vector<std::size_t> lengths;
  const std::size_t dense = std::min(size, kAllPrefixesUpTo);
  for (std::size_t length = 0; length <= dense; ++length) lengths.push_back(length);
  if (size > dense) {
    const std::size_t step = std::max<std::size_t>(1, (size - dense) / kStridedPrefixes);
    for (std::size_t length = dense + step; length < size; length += step) {
      lengths.push_back(length);
    }
    lengths.push_back(size);
  }
  return lengths;
}

void SweepPrefixes(const SweepInput& input) {
  TempDir dir;
  for (const std::size_t length : PrefixLengths(input.bytes.size())) {
    const std::string label = input.name + " cut to " + std::to_string(length) + " bytes";
    const int status =
        ConvertUnderWatchdog(dir, input.bytes.substr(0, length), input.switches, label);
    EXPECT_TRUE(IsKnownStatus(status)) << label << ": status " << status;
  }
}

// ---- Builder-made fixtures -------------------------------------------------

std::vector<std::uint8_t> Words(std::initializer_list<std::uint8_t> bytes) { return bytes; }

// An executable with code, initialised and zeroed data, a program header and
// global, local and section symbols: what the S-record and symbol passes read.
std::string ElfWithSymbols(bool big_endian) {
  ElfBuilder elf(big_endian);
  elf.SetEntry(0x1000);
  const auto text = elf.AddSection(".text", Words({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}),
                                   testing::kShtProgbits, testing::kShfAlloc | testing::kShfExecInstr,
                                   0x1000);
  const auto data = elf.AddSection(".data", Words({0x11, 0x22, 0x33, 0x44}),
                                   testing::kShtProgbits, testing::kShfAlloc | testing::kShfWrite,
                                   0x2000);
  const auto bss = elf.AddSection(".bss", Words({0, 0, 0, 0, 0, 0, 0, 0}), testing::kShtNobits,
                                  testing::kShfAlloc | testing::kShfWrite, 0x3000);
  elf.AddSymbol({"main", 0x1000, 8, 0x12, text});      // global function
  elf.AddSymbol({"helper", 0x1004, 4, 0x02, text});    // local function
  elf.AddSymbol({"counter", 0x2000, 4, 0x11, data});   // global object
  elf.AddSymbol({"buffer", 0x3000, 8, 0x01, bss});     // local object
  elf.AddSymbol({"", 0x1000, 0, 0x03, text});          // section symbol
  elf.AddProgramHeader({1, 0, 0x1000, 0x1000, 8, 8, 5, 4});
  return elf.BuildString();
}

std::string SysrofFixture() {
  using namespace testing::sysrof_data;
  testing::SysrofBuilder sysrof;
  sysrof.Header()
      .Sections({{1, 0x1000}, {2, 0x2000}})
      .SourceFile("main.c")
      .Lines({{0, 10, 1, 0, 0}, {0, 11, 1, 4, 1}, {0, 12, 1, 8, 0}})
      .Symbol({Kind(1), "main", 0, 2, 1, 0, "main"})
      .SymbolType(1, 4)
      .Array({{0, 8}, {0, 2}})
      .Symbol({Kind(2), "table", 0, 4, 2, 0, ""});
  return sysrof.str();
}

// A DWARF 3 line program over two files: the line pass and the work file.
std::string ElfWithLines() {
  testing::LineUnitBuilder unit(true, 3);
  unit.Directory("src").AddFile("main.c", 1).AddFile("util.h", 1);
  unit.SetAddress(0x1000).AdvanceLine(9).Copy().SpecialFor(1, 2).SpecialFor(2, 4);
  unit.SetFile(2).AdvanceLine(-5).Copy().AdvancePc(6).SetFile(1).SpecialFor(3, 2);
  unit.AdvancePc(4).EndSequence();
  const auto image = testing::LineElf(true, 42, 3, testing::DebugLineSection({unit}));
  return std::string(image.begin(), image.end());
}

// Debug information of a C module: types (base, structure, pointer, array,
// typedef, enumeration, union), globals, a function with a parameter, a
// lexical block and a label, in an executable with its code and symbols.
std::string ElfWithDebugInfo(bool big_endian) {
  using namespace testing;
  DwarfBuilder dw(big_endian);
  const AbbrevTable& t = AddCAbbrevs(dw);
  DwarfUnit& unit = dw.AddUnit(t, 2);
  unit.Entry(kCUnit, {Str("main.c"), Num(0x1000), Num(0x1100)});
  unit.Entry(kCBaseType, {Str("int"), Num(4), Num(5)}, "int");
  unit.Entry(kCBaseType, {Str("char"), Num(1), Num(6)}, "char");
  unit.Entry(kCStruct, {Str("point"), Num(8)}, "point");
  unit.Entry(kCMember, {Str("x"), Ref("int"), Block(MemberOffset(0))});
  unit.Entry(kCMember, {Str("y"), Ref("int"), Block(MemberOffset(4))});
  unit.Null();
  unit.Entry(kCPointer, {Num(4), Ref("point")}, "point_ptr");
  unit.Entry(kCTypedef, {Str("point_t"), Ref("point")}, "point_t");
  unit.Entry(kCArray, {Ref("char")}, "name");
  unit.Entry(kCSubrangeUpper, {Num(15)});
  unit.Null();
  unit.Entry(kCEnum, {Str("mode"), Num(1)}, "mode");
  unit.Entry(kCEnumerator, {Str("OFF"), Num(0)});
  unit.Entry(kCEnumerator, {Str("ON"), Num(1)});
  unit.Null();
  unit.Entry(kCUnion, {Str("word"), Num(4)}, "word");
  unit.Entry(kCMember, {Str("whole"), Ref("int"), Block(MemberOffset(0))});
  unit.Null();
  unit.Entry(kCVariable, {Str("origin"), Num(1), Ref("point_t"), Block(AddrOp(dw, 0x2000))});
  unit.Entry(kCVariable, {Str("cursor"), Num(0), Ref("point_ptr"), Block(AddrOp(dw, 0x2008))});
  unit.Entry(kCVariable, {Str("label"), Num(1), Ref("name"), Block(AddrOp(dw, 0x200C))});
  unit.Entry(kCVariable, {Str("state"), Num(1), Ref("mode"), Block(AddrOp(dw, 0x201C))});
  unit.Entry(kCSubprogram, {Num(1), Str("main"), Num(0x1000), Num(0x1040)});
  unit.Entry(kCParameter, {Str("argc"), Ref("int"), Block({0x91, 0x04})});
  unit.Entry(kCLexicalBlock, {Num(0x1010), Num(0x1030)});
  unit.Entry(kCVariable, {Str("local"), Num(0), Ref("word"), Block({0x91, 0x78})});
  unit.Null();
  unit.Entry(kCLabel, {Str("again"), Num(0x1020)});
  unit.Null();
  unit.Null();
  ElfBuilder elf(big_endian, elf::kMachineSh);
  const auto text = elf.AddSection(".text", std::vector<std::uint8_t>(0x100, 0x09),
                                   kShtProgbits, kShfAlloc | kShfExecInstr, 0x1000);
  const auto data = elf.AddSection(".data", std::vector<std::uint8_t>(0x20, 0), kShtProgbits,
                                   kShfAlloc | kShfWrite, 0x2000);
  elf.AddSymbol({"_main", 0x1000, 0x40, 0x12, text});
  elf.AddSymbol({"_origin", 0x2000, 8, 0x11, data});
  dw.AddTo(elf);
  return elf.BuildString();
}

std::vector<SweepInput> PrefixInputs() {
  std::vector<SweepInput> inputs;
  const std::string example = std::string(QUENMAR_SOURCE_DIR) + "/examples";
  for (const auto& entry : std::filesystem::directory_iterator(example)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = "examples/" + entry.path().filename().string();
    const std::string bytes = testing::ReadFileBytes(entry.path().string());
    inputs.push_back({name, bytes, {}});
    inputs.push_back({name + " -d", bytes, {"-d"}});
  }
  const auto built_example = testing::BuildExampleSysrof();
  inputs.push_back({"built SYSROF example -d -r",
                    std::string(built_example.begin(), built_example.end()), {"-d", "-r"}});
  inputs.push_back({"ELF big-endian with symbols", ElfWithSymbols(true), {}});
  inputs.push_back({"ELF little-endian with symbols -a -g", ElfWithSymbols(false), {"-a", "-g"}});
  inputs.push_back({"SYSROF fixture", SysrofFixture(), {}});
  inputs.push_back({"ELF with a DWARF line program", ElfWithLines(), {}});
  inputs.push_back({"ELF with debug information", ElfWithDebugInfo(true), {}});
  inputs.push_back(
      {"ELF little-endian with debug information -d -g", ElfWithDebugInfo(false), {"-d", "-g"}});
  inputs.push_back({"ELF with debug information -l -x -z", ElfWithDebugInfo(true),
                    {"-l", "-x", "-z"}});
  inputs.push_back({"ELF with a DWARF line program -e -i", ElfWithLines(), {"-e", "-i"}});
  return inputs;
}

// ctest lists each test with its parameter as GoogleTest prints it: the
// case's name, not the bytes of the struct.
void PrintTo(const SweepInput& input, std::ostream* os) { *os << input.name; }

class PrefixSweep : public ::testing::TestWithParam<SweepInput> {};

TEST_P(PrefixSweep, EveryPrefixConvertsCleanly) {
  ASSERT_FALSE(GetParam().bytes.empty()) << GetParam().name;
  SweepPrefixes(GetParam());
}

std::string TestName(const std::string& text) {
  std::string name;
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PrefixSweep, ::testing::ValuesIn(PrefixInputs()),
                         [](const auto& info) { return TestName(info.param.name); });

// ---- Mutations of the corpus -----------------------------------------------

// The corpus folders, fixed so that the test list does not depend on whether
// the corpus is present; a missing folder skips.
const char* const kCorpusFolders[] = {"elf-gcc", "elf-h8", "elf-rx", "elf-sh", "ieee695",
                                      "sysrof"};

class CorpusMutationSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusMutationSweep, SingleByteMutationsConvertCleanly) {
  const std::string corpus = testing::CorpusDir();
  const std::string folder = corpus + "/" + GetParam();
  if (corpus.empty() || !std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << folder << " is absent";
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  TempDir dir;
  for (const auto& path : files) {
    const std::string original = testing::ReadFileBytes(path.string());
    if (original.empty()) continue;
    std::mt19937 random(kMutationSeed);  // the same mutations for a file on every run
    for (int n = 0; n < kMutationsPerFile; ++n) {
      const std::size_t span = n % 2 == 0 ? std::min(original.size(), kHeaderBytes)
                                          : original.size();
      const std::size_t pos = random() % span;
      const auto flip = static_cast<char>(1 + random() % 255);  // never 0: always a change
      std::string mutated = original;
      mutated[pos] = static_cast<char>(mutated[pos] ^ flip);
      // Alternate the dump switch so both paths meet the damage.
      const std::vector<std::string> switches =
          n % 4 == 1 ? std::vector<std::string>{"-d"} : std::vector<std::string>{};
      char detail[64];
      std::snprintf(detail, sizeof detail, " byte %zu ^= 0x%02X", pos,
                    static_cast<unsigned char>(flip));
      const std::string label = path.filename().string() + detail;
      const int status = ConvertUnderWatchdog(dir, mutated, switches, label);
      EXPECT_TRUE(IsKnownStatus(status)) << label << ": status " << status;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusMutationSweep, ::testing::ValuesIn(kCorpusFolders),
                         [](const auto& info) { return TestName(info.param); });

}  // namespace
}  // namespace quenmar
