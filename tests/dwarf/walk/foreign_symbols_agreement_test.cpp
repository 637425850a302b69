// Agreement with an independent decoder on what GCC and LLVM write.
// llvm-dwarfdump --debug-info names every entry; from its text come the
// symbols a user of such a toolchain expects in the symbol file:
//  - every variable located by DW_OP_addr (or DW_OP_addrx) is there, at its
//    address, as VARIABLE when it is external and LOCAL_S when not;
//  - every function with a DW_AT_low_pc is there, at that address, as
//    PROGRAM when it is external and S_PROGRAM when not;
//  - name and external flag come from the entry itself or from the entry
//    its DW_AT_specification / DW_AT_abstract_origin names;
//  - a variable whose type is a structure or union (through typedefs and
//    qualifiers, arrays included) carries STRUCT, and its member list in the
//    member file holds each named member of that structure.
// The inputs are the GCC files of the shared corpus and the project's own
// fixtures (tools/foreign-fixtures). Without llvm-dwarfdump the test skips, or
// fails under CI=true.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/process.h"
#include "support/program_path.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

struct Die {
  std::uint64_t offset = 0;
  int depth = 0;
  std::string tag;
  std::map<std::string, std::string> attributes;
  std::vector<std::uint64_t> children;
};

// "0x0000000b:   DW_TAG_variable" opens an entry; its attributes follow as
// "   DW_AT_name\t(\"text\")". The depth is the indentation.
class InfoDump {
 public:
  explicit InfoDump(const std::string& text) {
    std::istringstream lines(text);
    static const std::regex kEntry(R"(^0x([0-9a-f]+):( +)(DW_TAG_\w+|NULL))");
    static const std::regex kAttribute(R"(^\s+(DW_AT_\w+)\s+\((.*)\)\s*$)");
    std::vector<std::uint64_t> open;  // the entry at each depth
    Die* current = nullptr;
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_search(line, m, kEntry)) {
        const int depth = static_cast<int>(m[2].length() - 1) / 2;
        current = nullptr;
        if (m[3] == "NULL") continue;
        Die die{std::stoull(m[1], nullptr, 16), depth, m[3], {}, {}};
        open.resize(static_cast<std::size_t>(depth));
        if (depth > 0 && !open.empty()) dies_[open.back()].children.push_back(die.offset);
        open.push_back(die.offset);
        order_.push_back(die.offset);
        current = &(dies_[die.offset] = die);
      } else if (current != nullptr && std::regex_search(line, m, kAttribute)) {
        current->attributes[m[1]] = m[2];
      }
    }
  }

  const Die* Find(std::uint64_t offset) const {
    const auto it = dies_.find(offset);
    return it == dies_.end() ? nullptr : &it->second;
  }
  const std::vector<std::uint64_t>& order() const { return order_; }

  // An attribute of the entry or of the entry it specifies or comes from.
  std::optional<std::string> Attribute(const Die& die, const std::string& name, int chain = 0) const {
    if (const auto it = die.attributes.find(name); it != die.attributes.end()) return it->second;
    for (const char* link : {"DW_AT_specification", "DW_AT_abstract_origin"}) {
      const auto it = die.attributes.find(link);
      if (it == die.attributes.end() || chain > 4) continue;
      if (const Die* origin = Find(Reference(it->second))) {
        if (auto value = Attribute(*origin, name, chain + 1)) return value;
      }
    }
    return std::nullopt;
  }

  // The structure or union a type reference leads to through typedefs,
  // qualifiers and arrays; null for any other type.
  const Die* StructureOf(const Die& die) const {
    const Die* type = &die;
    for (int steps = 0; steps < 32; ++steps) {
      const auto it = type->attributes.find("DW_AT_type");
      if (it == type->attributes.end()) return nullptr;
      type = Find(Reference(it->second));
      if (type == nullptr) return nullptr;
      if (type->tag == "DW_TAG_structure_type" || type->tag == "DW_TAG_union_type") return type;
      static const std::set<std::string> kThrough = {
          "DW_TAG_typedef", "DW_TAG_const_type", "DW_TAG_volatile_type", "DW_TAG_array_type"};
      if (kThrough.count(type->tag) == 0) return nullptr;
    }
    return nullptr;
  }

  static std::uint64_t Reference(const std::string& value) {
    return std::stoull(value.substr(0, value.find(' ')), nullptr, 16);
  }

 private:
  std::map<std::uint64_t, Die> dies_;
  std::vector<std::uint64_t> order_;
};

// The .debug_addr tables by the offset of their first entry (a unit's
// DW_AT_addr_base).
std::map<std::uint64_t, std::vector<std::uint32_t>> AddressTables(const std::string& text) {
  std::map<std::uint64_t, std::vector<std::uint32_t>> tables;
  std::istringstream lines(text);
  std::uint64_t next_table = 0;
  std::vector<std::uint32_t>* table = nullptr;
  static const std::regex kHeader(R"(length = 0x([0-9a-f]+))");
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Address table header") && std::regex_search(line, m, kHeader)) {
      table = &tables[next_table + 8];
      next_table += 4 + std::stoull(m[1], nullptr, 16);
    } else if (table != nullptr && line.starts_with("0x")) {
      table->push_back(static_cast<std::uint32_t>(std::stoul(line, nullptr, 16)));
    }
  }
  return tables;
}

using Symbol = std::tuple<std::string, std::string, std::uint32_t>;  // ident, name, address

struct Expected {
  std::set<Symbol> symbols;
  std::map<Symbol, std::set<std::string>> structure_members;  // named direct members
};

std::optional<std::uint32_t> LocatedAddress(const std::string& location,
                                            const std::vector<std::uint32_t>* addresses) {
  static const std::regex kAddr(R"(^DW_OP_addr 0x([0-9a-f]+)$)");
  static const std::regex kAddrx(R"(^DW_OP_addrx 0x([0-9a-f]+)$)");
  std::smatch m;
  if (std::regex_match(location, m, kAddr)) return std::stoul(m[1], nullptr, 16);
  if (addresses != nullptr && std::regex_match(location, m, kAddrx)) {
    const std::size_t index = std::stoul(m[1], nullptr, 16);
    if (index < addresses->size()) return (*addresses)[index];
  }
  return std::nullopt;
}

std::string Unquoted(const std::string& text) {
  return text.size() >= 2 && text.front() == '"' ? text.substr(1, text.size() - 2) : text;
}

Expected ExpectedSymbols(const std::string& dumper, const std::string& path) {
  const InfoDump dump(testing::RunProcess(dumper, {"--debug-info", path}, ".").output);
  const auto tables = AddressTables(testing::RunProcess(dumper, {"--debug-addr", path}, ".").output);
  Expected expected;
  const std::vector<std::uint32_t>* addresses = nullptr;
  for (const std::uint64_t offset : dump.order()) {
    const Die& die = *dump.Find(offset);
    if (die.tag == "DW_TAG_compile_unit") {
      const auto base = die.attributes.find("DW_AT_addr_base");
      const auto table = base == die.attributes.end()
                             ? tables.end()
                             : tables.find(std::stoull(base->second, nullptr, 16));
      addresses = table == tables.end() ? nullptr : &table->second;
      continue;
    }
    const auto name = dump.Attribute(die, "DW_AT_name");
    if (!name) continue;
    const bool external = dump.Attribute(die, "DW_AT_external").has_value();
    if (die.tag == "DW_TAG_subprogram" && die.attributes.count("DW_AT_low_pc") != 0) {
      const auto low = static_cast<std::uint32_t>(
          std::stoul(die.attributes.at("DW_AT_low_pc"), nullptr, 16));
      expected.symbols.insert({external ? "PROGRAM" : "S_PROGRAM", Unquoted(*name), low});
    }
    if (die.tag != "DW_TAG_variable" || die.attributes.count("DW_AT_location") == 0) continue;
    const auto address = LocatedAddress(die.attributes.at("DW_AT_location"), addresses);
    if (!address) continue;
    const Symbol symbol{external ? "VARIABLE" : "LOCAL_S", Unquoted(*name), *address};
    expected.symbols.insert(symbol);
    const Die* typed = die.attributes.count("DW_AT_type") != 0 ? &die : nullptr;
    if (typed == nullptr) {  // the type is the declaration's
      for (const char* link : {"DW_AT_specification", "DW_AT_abstract_origin"}) {
        if (const auto it = die.attributes.find(link); it != die.attributes.end()) {
          typed = dump.Find(InfoDump::Reference(it->second));
        }
      }
    }
    const Die* structure = typed != nullptr ? dump.StructureOf(*typed) : nullptr;
    if (structure == nullptr) continue;
    std::set<std::string>& members = expected.structure_members[symbol];
    for (const std::uint64_t child : structure->children) {
      const Die& member = *dump.Find(child);
      const auto member_name = member.attributes.find("DW_AT_name");
      if (member.tag == "DW_TAG_member" && member_name != member.attributes.end()) {
        members.insert(Unquoted(member_name->second));
      }
    }
  }
  return expected;
}

// The records of a symbol or member file: each "+ key[value]" of a record.
std::vector<std::map<std::string, std::string>> Records(const std::string& text) {
  std::vector<std::map<std::string, std::string>> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(": index[")) records.emplace_back();
    const std::size_t open = line.find('[');
    if (records.empty() || !line.starts_with("+ ") || open == std::string::npos) continue;
    records.back()[line.substr(2, open - 2)] = line.substr(open + 1, line.size() - open - 2);
  }
  return records;
}

void CheckFile(const std::string& dumper, const std::string& path) {
  SCOPED_TRACE(path);
  const Expected expected = ExpectedSymbols(dumper, path);
  ASSERT_FALSE(expected.symbols.empty()) << "the decoder found nothing to compare";
  testing::TempDir dir;
  dir.Write("in.abs", testing::ReadFileBytes(path));
  testing::RunQuenmar({"in.abs"}, dir.path());
  const auto symbols = Records(dir.Read("in.SYM"));
  const auto members = Records(dir.Read("in.MEB"));

  std::map<Symbol, const std::map<std::string, std::string>*> written;
  for (const auto& record : symbols) {
    if (record.count("nest") == 0 || record.at("nest") != "0" || record.count("ident") == 0) continue;
    const auto address = static_cast<std::uint32_t>(std::stoul(record.at("location"), nullptr, 16));
    written[{record.at("ident"), record.at("name"), address}] = &record;
  }
  for (const Symbol& symbol : expected.symbols) {
    EXPECT_EQ(written.count(symbol), 1u) << std::get<0>(symbol) << " " << std::get<1>(symbol)
                                         << " at 0x" << std::hex << std::get<2>(symbol);
  }
  for (const auto& [symbol, names] : expected.structure_members) {
    const auto it = written.find(symbol);
    if (it == written.end()) continue;  // reported above
    const auto& record = *it->second;
    ASSERT_NE(record.at("kind").find("STRUCT"), std::string::npos) << std::get<1>(symbol);
    const int top = std::stoi(record.at("mebtop"));
    const int end = std::stoi(record.at("mebend"));
    std::set<std::string> listed;
    for (int i = top; i <= end && i >= 0 && static_cast<std::size_t>(i) < members.size(); ++i) {
      if (members[static_cast<std::size_t>(i)].at("nest") == "1") {
        listed.insert(members[static_cast<std::size_t>(i)].at("name"));
      }
    }
    EXPECT_EQ(listed, names) << "members of " << std::get<1>(symbol);
  }
}

std::vector<std::string> ForeignInputs() {
  std::vector<std::string> inputs;
  if (const std::string corpus = testing::CorpusDir(); !corpus.empty()) {
    for (const char* name : {"gnurx_830_rx65n_camera_dwarf4.elf", "gnuh8_v1102_h8s_hamet.x",
                             "gnuh8_v1102_h8s_c_asm.x"}) {
      inputs.push_back(corpus + "/elf-gcc/" + name);
    }
  }
  const std::filesystem::path fixtures =
      std::filesystem::path(QUENMAR_SOURCE_DIR) / "tests/fixtures/foreign";
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() == ".elf") inputs.push_back(entry.path().string());
  }
  return inputs;
}

TEST(ForeignSymbols, AgreeWithTheDecoderOnGccAndLlvmFiles) {
  const testing::HostTool dumper =
      testing::FindHostTool("llvm-dwarfdump", "the foreign symbol agreement", "llvm");
  QUENMAR_SKIP_WITHOUT_HOST_TOOL(dumper);
  for (const std::string& path : ForeignInputs()) CheckFile(dumper.path, path);
}

}  // namespace
}  // namespace quenmar
