// Agreement with an independent decoder. llvm-dwarfdump --debug-line -v
// decodes every unit; the rows it reports are compared with the (address,
// line) entries of the line file that a whole converter run writes, and with
// the file line each entry stands under.
//
// What is demanded: every row the decoder shows with a line from 1 to
// 99,999, end-of-sequence rows aside, is an entry of the line file under the
// name of the row's file. A program of version 2 or 3 that no GCC or LLVM
// unit names (by DW_AT_stmt_list, as llvm-dwarfdump --debug-info shows the
// compile units) is decoded by the vendor rules, which attribute every row
// to the unit's source file (the first file with a source extension), so
// there only that file's rows are demanded. Every other program is read by
// DWARF's rules and all its rows are demanded.
//
// What is tolerated, and why: beyond the decoder's rows, an entry must be
// explained by one of the converter's own rules for vendor units:
//  - outside RX, a special opcode that does not follow an extended opcode
//    also records its new line at the address before its advance;
//  - outside RX, DW_LNS_advance_line right after DW_LNE_set_address (or an
//    end of sequence) records the new line at the current address;
//  - the end of a sequence becomes an entry at its end address, one line
//    below the sequence's highest pending line (any line is accepted there),
//    in every unit.
// The comparison is over the whole file, not per unit, because the line file
// merges the sequences of all units.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dwarf/line/line_files.h"
#include "elf/elf_file.h"
#include "support/converted_outputs.h"
#include "support/dwarf_line_builder.h"
#include "support/process.h"
#include "support/program_path.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using Pair = std::pair<std::uint32_t, std::uint32_t>;  // address, line
using NamedPair = std::pair<std::string, Pair>;        // file name, (address, line)

// What the decoder says about one file.
struct DecodedLines {
  /// .debug_line offsets of the programs GCC and LLVM units name.
  std::set<std::uint32_t> foreign_programs;
  std::set<NamedPair> required;  // rows the line file must hold under their file
  std::set<Pair> explained;      // every pair the line file may hold
  std::set<std::uint32_t> end_addresses;
  int units = 0;
  int standard_units = 0;
};

class VerboseLineDumpParser {
 public:
  VerboseLineDumpParser(bool rx, DecodedLines& out) : rx_(rx), out_(out) {}

  void Take(const std::string& line) {
    if (line.starts_with("debug_line[")) {
      StartUnit(static_cast<std::uint32_t>(std::stoul(line.substr(11), nullptr, 16)));
    } else if (line.starts_with("0x")) {
      // "0x0000005b: 03 DW_LNS_advance_line (48)": offset, opcode byte, text
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos || line.size() < colon + 5) return;
      TakeOpcode(static_cast<std::uint8_t>(std::stoul(line.substr(colon + 2, 2), nullptr, 16)),
                 line.substr(colon + 5));
    } else if (line.starts_with("            0x")) {
      // "            0x0000000004001000     48      0      1   0   0  is_stmt"
      std::istringstream fields(line);
      std::string address;
      std::uint32_t number = 0, column = 0, file = 0;
      fields >> address >> number >> column >> file;
      TakeRow(static_cast<std::uint32_t>(std::stoull(address, nullptr, 16)), number, file,
              line.find("end_sequence") != std::string::npos);
    } else if (const std::size_t name = line.find("name: "); name != std::string::npos) {
      // name: "main.c", or name: .debug_line_str[0x00000002] = "main.c"
      const std::size_t open = line.find('"', name);
      const std::size_t close = line.rfind('"');
      if (open != std::string::npos && close > open) {
        files_.push_back(Unescape(line.substr(open + 1, close - open - 1)));
      }
    } else {
      TakeHeaderField(line);
    }
  }

 private:
  static std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      out += text[i];
    }
    return out;
  }

  void TakeHeaderField(const std::string& line) {
    const std::size_t colon = line.find(": ");
    const std::size_t begin = line.find_first_not_of(' ');
    if (colon == std::string::npos || begin >= colon) return;
    const std::string field = line.substr(begin, colon - begin);
    if (field != "version" && field != "line_base" && field != "line_range" &&
        field != "opcode_base") {
      return;
    }
    const int value = std::stoi(line.substr(colon + 2));
    if (field == "version") version_ = value;
    if (field == "line_base") line_base_ = value;
    if (field == "line_range") line_range_ = value;
    if (field == "opcode_base") {
      opcode_base_ = value;
      if (!VendorForm()) ++out_.standard_units;
    }
  }

  bool VendorForm() const {
    return version_ < 4 && out_.foreign_programs.count(unit_offset_) == 0;
  }

  void StartUnit(std::uint32_t offset) {
    ++out_.units;
    unit_offset_ = offset;
    files_.clear();
    version_ = line_base_ = line_range_ = opcode_base_ = 0;
    previous_opcode_ = 0;
    special_advance_.reset();
    extended_address_.reset();
  }

  // Text after "(" up to ")" as a number.
  static std::optional<long long> Operand(const std::string& text, int base) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos) return std::nullopt;
    return std::stoll(text.substr(open + 1), nullptr, base);
  }

  void TakeOpcode(std::uint8_t opcode, const std::string& text) {
    special_advance_.reset();
    if (opcode == 0 && text.starts_with("DW_LNE_set_address")) {
      extended_address_ = static_cast<std::uint32_t>(*Operand(text, 16));
    } else if (opcode == 0 && !text.starts_with("DW_LNE_end_sequence")) {
      extended_address_.reset();  // the register is unchanged, but not tracked here
    } else if (opcode == 3 && text.starts_with("DW_LNS_advance_line")) {
      if (!rx_ && previous_opcode_ == 0 && extended_address_ && VendorForm()) {
        Explain(*extended_address_, static_cast<std::uint32_t>(*Operand(text, 10)));
      }
    } else if (text.starts_with("address += ")) {
      special_advance_ = static_cast<std::uint32_t>(std::stoul(text.substr(11)));
    }
    previous_opcode_ = opcode;
  }

  void TakeRow(std::uint32_t address, std::uint32_t line, std::size_t file, bool end_sequence) {
    if (end_sequence) {
      out_.end_addresses.insert(address);
      extended_address_ = address;  // the converter keeps the end address
      return;
    }
    Explain(address, line);
    if (VendorForm() && !rx_ && special_advance_) Explain(address - *special_advance_, line);
    if (line < 1 || line > 99999) return;
    if (VendorForm() && file != SourceFileNumber()) return;
    out_.required.insert({FileName(file), {address, line}});
  }

  // DWARF 5 numbers files from 0, earlier versions from 1.
  std::string FileName(std::size_t file) const {
    const std::size_t first = version_ >= 5 ? 0 : 1;
    if (file < first || file - first >= files_.size()) return "";
    return files_[file - first];
  }

  std::size_t SourceFileNumber() const {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (dwarf::HasSourceExtension(files_[i])) return i + 1;
    }
    return 0;
  }

  void Explain(std::uint32_t address, std::uint32_t line) { out_.explained.insert({address, line}); }

  bool rx_;
  DecodedLines& out_;
  std::uint32_t unit_offset_ = 0;
  std::vector<std::string> files_;
  int version_ = 0;
  int line_base_ = 0;
  int line_range_ = 0;
  int opcode_base_ = 0;
  std::uint8_t previous_opcode_ = 0;
  std::optional<std::uint32_t> special_advance_;
  std::optional<std::uint32_t> extended_address_;
};

// The stmt_list offsets of the compile units that GCC or LLVM wrote: version
// 4 and later, or a producer naming either.
std::set<std::uint32_t> ForeignPrograms(const std::string& dumper, const std::string& path) {
  const auto result = testing::RunProcess(dumper, {"--debug-info", path}, ".");
  std::set<std::uint32_t> offsets;
  bool foreign = false;
  std::optional<std::uint32_t> stmt_list;
  // The compile-unit entry ends at the next entry or unit.
  auto end_unit_entry = [&] {
    if (foreign && stmt_list) offsets.insert(*stmt_list);
    foreign = false;
    stmt_list.reset();
  };
  bool in_unit_entry = false;
  std::istringstream text(result.output);
  for (std::string line; std::getline(text, line);) {
    if (const std::size_t at = line.find(", version = 0x"); at != std::string::npos) {
      end_unit_entry();
      foreign = std::stoul(line.substr(at + 14, 4), nullptr, 16) >= 4;
      in_unit_entry = true;
    } else if (!in_unit_entry) {
      continue;
    } else if (line.find("DW_TAG_") != std::string::npos &&
               line.find("DW_TAG_compile_unit") == std::string::npos) {
      end_unit_entry();
      in_unit_entry = false;
    } else if (line.find("DW_AT_producer") != std::string::npos) {
      foreign = foreign || line.find("(\"GNU ") != std::string::npos ||
                line.find("clang") != std::string::npos;
    } else if (const std::size_t at = line.find("DW_AT_stmt_list\t(0x"); at != std::string::npos) {
      stmt_list = static_cast<std::uint32_t>(std::stoul(line.substr(at + 17), nullptr, 16));
    }
  }
  end_unit_entry();
  return offsets;
}

DecodedLines Decode(const std::string& dumper, const std::string& path, bool rx) {
  DecodedLines decoded;
  decoded.foreign_programs = ForeignPrograms(dumper, path);
  const auto result = testing::RunProcess(dumper, {"--debug-line", "-v", path}, ".");
  VerboseLineDumpParser parser(rx, decoded);
  std::istringstream text(result.output);
  for (std::string line; std::getline(text, line);) parser.Take(line);
  return decoded;
}

// The (address, line) entries of a line file, whatever their first
// character, each with the name of the file line it stands under.
std::vector<NamedPair> LineFileEntries(const std::string& text) {
  std::vector<NamedPair> entries;
  for (const testing::LineFileEntry& entry : testing::ReadLineFileEntries(text)) {
    entries.push_back({entry.file, {entry.address, entry.line}});
  }
  return entries;
}

struct Agreement {
  std::size_t required = 0;
  std::size_t entries = 0;
};

// Converts `path` and compares; returns what was compared.
Agreement CheckAgreement(const DecodedLines& decoded, const std::string& path) {
  testing::TempDir dir;
  dir.Write("in.abs", testing::ReadFileBytes(path));
  testing::RunQuenmar({"in.abs"}, dir.path());
  const std::vector<NamedPair> entries = LineFileEntries(dir.Read("in.LIN"));
  const std::set<NamedPair> written(entries.begin(), entries.end());
  for (const NamedPair& row : decoded.required) {
    EXPECT_TRUE(written.count(row)) << path << ": decoder row 0x" << std::hex << row.second.first
                                    << std::dec << " line " << row.second.second << " of "
                                    << row.first << " missing";
  }
  for (const NamedPair& entry : written) {
    const Pair& pair = entry.second;
    EXPECT_TRUE(decoded.explained.count(pair) || decoded.end_addresses.count(pair.first))
        << path << ": entry 0x" << std::hex << pair.first << std::dec << " line " << pair.second
        << " of " << entry.first << " unexplained";
  }
  return {decoded.required.size(), entries.size()};
}

class LineAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    const testing::HostTool tool =
        testing::FindHostTool("llvm-dwarfdump", "the line-row agreement", "llvm");
    QUENMAR_SKIP_WITHOUT_HOST_TOOL(tool);
    dumper_ = tool.path;
  }
  std::string dumper_;
};

bool IsRxElf(const std::string& image) {
  const bool little = image[5] == 1;
  const unsigned machine = little ? static_cast<unsigned char>(image[18]) |
                                        static_cast<unsigned char>(image[19]) << 8
                                  : static_cast<unsigned char>(image[18]) << 8 |
                                        static_cast<unsigned char>(image[19]);
  return machine == elf::kMachineRx;
}

// Every ELF file of the corpus, vendor and GCC alike.
TEST_F(LineAgreement, CorpusFiles) {
  const std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  std::size_t files_compared = 0, standard_files = 0;
  for (const auto& folder : std::filesystem::directory_iterator(corpus)) {
    if (!folder.path().filename().string().starts_with("elf-")) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      const std::string path = file.path().string();
      const std::string image = testing::ReadFileBytes(path);
      if (image.size() < 20 || image.compare(0, 4, "\x7F" "ELF") != 0) continue;
      const DecodedLines decoded = Decode(dumper_, path, IsRxElf(image));
      if (decoded.units == 0) continue;
      SCOPED_TRACE(path);
      const Agreement agreement = CheckAgreement(decoded, path);
      EXPECT_GT(agreement.required, 0u);
      EXPECT_GE(agreement.entries, agreement.required);
      ++files_compared;
      if (decoded.standard_units > 0) ++standard_files;
    }
  }
  EXPECT_GT(files_compared, 0u);
  EXPECT_GT(standard_files, 0u);  // the GCC files
}

// The committed GCC and clang fixtures: DWARF 2 to 5, both byte orders.
TEST_F(LineAgreement, ForeignFixtures) {
  const std::filesystem::path fixtures =
      std::filesystem::path(QUENMAR_SOURCE_DIR) / "tests" / "fixtures" / "foreign";
  std::size_t files_compared = 0;
  for (const auto& file : std::filesystem::directory_iterator(fixtures)) {
    if (file.path().extension() != ".elf") continue;
    const std::string path = file.path().string();
    const DecodedLines decoded = Decode(dumper_, path, false);
    SCOPED_TRACE(path);
    EXPECT_EQ(decoded.standard_units, decoded.units);
    const Agreement agreement = CheckAgreement(decoded, path);
    EXPECT_GT(agreement.required, 0u);
    ++files_compared;
  }
  EXPECT_GT(files_compared, 0u);
}

TEST_F(LineAgreement, BuilderFiles) {
  using testing::LineUnitBuilder;
  struct Case {
    const char* name;
    bool big_endian;
    std::uint16_t machine;
    std::uint16_t dwarf_version;
    LineUnitBuilder unit;
  };
  auto program = [](LineUnitBuilder unit) {
    unit.Directory("C:\\src").AddFile("main.c", 1).AddFile("inc.h", 1);
    unit.SetAddress(0x1000).AdvanceLine(9).Copy().SpecialFor(1, 4).SpecialFor(2, 3);
    unit.AdvancePc(6).AdvanceLine(-2).Copy().ConstAddPc().SpecialFor(0, 1);
    unit.FixedAdvancePc(0x20).Copy().SetFile(2).SpecialFor(3, 2).SetFile(1).SpecialFor(-1, 1);
    unit.AdvancePc(4).EndSequence();
    unit.SetAddress(0x2000).AdvanceLine(40).Copy().SpecialFor(1, 2).AdvancePc(2).EndSequence();
    return unit;
  };
  const Case cases[] = {
      {"sh", true, 42, 2, program(LineUnitBuilder(true, 2).LineRange(8).MinimumInstructionLength(2))},
      {"h8", true, 47, 2, program(LineUnitBuilder(true, 2).LineRange(4))},
      {"rx", false, 173, 3, program(LineUnitBuilder(false, 3).LineRange(10))},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const auto image = testing::LineElf(c.big_endian, c.machine, c.dwarf_version,
                                        testing::DebugLineSection({c.unit}));
    dir.Write("b.abs", std::string(image.begin(), image.end()));
    SCOPED_TRACE(c.name);
    const Agreement agreement = CheckAgreement(
        Decode(dumper_, dir.File("b.abs"), c.machine == elf::kMachineRx), dir.File("b.abs"));
    EXPECT_GE(agreement.required, 8u);
  }
}

}  // namespace
}  // namespace quenmar
