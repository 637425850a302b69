/*
 * Turns the text of a verbose DWARF dump into a DwarfFacts value that tests can query.
 * ReadDwarfFacts runs the dumper and hands its output to ParseDwarfDump, which feeds a DumpParser
 * line by line. The parser picks a reader by the last section heading seen, and its fields carry
 * the context from one line to the next, so lines must arrive in dump order. Work that needs more
 * than one section, or the whole entry tree, waits for Finish. The DieFact and DwarfFacts methods
 * then answer questions from the stored attribute text, following parent offsets and references
 * between entries.
 */
#include "support/dwarf_facts.h"

#include <cctype>
#include <regex>
#include <set>
#include <sstream>

#include "support/process.h"

namespace quenmar::testing {
namespace {

// Stops at the first character that is not a hex digit and accepts a leading "0x", so callers may
// pass the rest of a line: "0x0000000b:   DW_TAG_variable" gives 11. Text that does not start with
// a hex number makes std::stoull throw.
std::uint64_t Hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

// The text between the first and the last double quote, backslash escapes
// removed.
std::string Quoted(const std::string& text) {
  const std::size_t open = text.find('"');
  const std::size_t close = text.rfind('"');
  // A lone quote makes open and close equal, so it counts as no quoted text.
  if (open == std::string::npos || close <= open) return "";
  std::string out;
  for (std::size_t i = open + 1; i < close; ++i) {
    // The bound keeps a trailing backslash from pulling in the closing quote. With it, a\"b comes
    // out as a"b.
    if (text[i] == '\\' && i + 1 < close) ++i;
    out += text[i];
  }
  return out;
}

// "DW_OP_breg4 -20, DW_OP_GNU_entry_value(DW_OP_reg4), DW_OP_stack_value":
// split at the commas outside parentheses.
std::vector<LocationOperation> Operations(const std::string& text) {
  std::vector<LocationOperation> operations;
  std::string piece;
  int depth = 0;
  // The first word of a piece is the operation name and the other words are its operands:
  // "DW_OP_breg4 -20" gives the name DW_OP_breg4 and one operand, "-20". A blank piece adds
  // nothing, so empty text yields an empty list.
  auto flush = [&] {
    std::istringstream words(piece);
    LocationOperation operation;
    words >> operation.name;
    for (std::string word; words >> word;) operation.operands.push_back(word);
    if (!operation.name.empty()) operations.push_back(operation);
    piece.clear();
  };
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      flush();
    } else {
      piece += c;
    }
  }
  flush();
  return operations;
}

// Line-driven state machine that fills the DwarfFacts it was given by reference. Call Take for
// each line in order, then Finish once; until then the last frame rows, the indexed addresses and
// the function list are not in the facts.
class DumpParser {
 public:
  explicit DumpParser(DwarfFacts& facts) : facts_(facts) {}

  void Take(const std::string& line) {
    static const std::regex kSection(R"(^\.debug_(\w+) contents:)");
    static const std::regex kFormat(R"(file format (\S+))");
    std::smatch m;
    // The plain prefix test comes first so that the regular expression runs only on lines that can
    // be headings.
    if (line.starts_with(".debug_") && std::regex_search(line, m, kSection)) {
      section_ = m[1];
      return;
    }
    // The file format line stands above the first section heading, hence the test for an empty
    // section_.
    if (section_.empty() && std::regex_search(line, m, kFormat)) facts_.machine = m[1];
    if (section_ == "info") TakeInfo(line);
    if (section_ == "line") TakeLine(line);
    if (section_ == "addr") TakeAddr(line);
    if (section_ == "frame") TakeFrame(line);
  }

  // The last FDE has no successor to close it, so it is closed here. Address indexes and functions
  // are handled now because they need complete tables and entries, whatever order the sections
  // came in.
  void Finish() {
    CloseFde();
    ResolveAddressIndexes();
    CollectFunctions();
  }

 private:
  // .debug_info -------------------------------------------------------------
  void TakeInfo(const std::string& line) {
    static const std::regex kUnit(
        R"(^0x[0-9a-f]+: \w+ Unit: .*version = 0x([0-9a-f]+).*addr_size = 0x([0-9a-f]+))");
    std::smatch m;
    // While a location list is open, its entries are consumed here. The first line that is not an
    // entry closes the list and falls through, to be read as an ordinary line; the ranges below
    // work the same way.
    if (open_list_ != nullptr) {
      if (TakeListEntry(line)) return;
      CloseList();
    }
    if (open_ranges_ != nullptr) {
      if (TakeRange(line)) return;
      open_ranges_ = nullptr;
    }
    if (!line.starts_with("0x")) {
      if (current_ != nullptr) TakeAttributeLine(line);
    } else if (line.find(" Unit: ") != std::string::npos && std::regex_search(line, m, kUnit)) {
      unit_version_ = static_cast<int>(Hex(m[1]));
      unit_address_size_ = static_cast<int>(Hex(m[2]));
      // The unit is not recorded yet: version and address size wait in the parser until TakeEntry
      // meets the DW_TAG_compile_unit entry. Clearing current_ keeps lines before that entry from
      // being added to the previous unit's last entry.
      unit_started_ = true;
      open_.clear();
      current_ = nullptr;
    } else {
      // "0x0000000b:   DW_TAG_variable [4]   (0x00000074)": the depth is the indentation.
      const std::size_t colon = line.find(':');
      const std::size_t tag = line.find_first_not_of(' ', colon + 1);
      if (colon == std::string::npos || tag == std::string::npos) return;
      const std::size_t tag_end = line.find(' ', tag);
      const std::string name = line.substr(tag, tag_end == std::string::npos ? tag_end : tag_end - tag);
      if (!name.starts_with("DW_TAG_") && name != "NULL") return;
      // One space after the colon is depth 0 and each level adds two. In the example above the
      // colon is at 10 and the tag at 14, so the depth is (14 - 10 - 2) / 2 = 1.
      TakeEntry(Hex(line), static_cast<int>(tag - colon - 2) / 2, name);
    }
  }

  // "   DW_AT_name [DW_FORM_string]\t(\"main\")"; read without regular
  // expressions, since values can be thousands of characters long.
  void TakeAttributeLine(const std::string& line) {
    const std::size_t name = line.find_first_not_of(' ');
    if (name == std::string::npos || line.compare(name, 6, "DW_AT_") != 0) return;
    const std::size_t form = line.find(" [DW_FORM_", name);
    const std::size_t form_end = line.find(']', form == std::string::npos ? name : form);
    const std::size_t open = line.find('(', form_end == std::string::npos ? name : form_end);
    if (form == std::string::npos || form_end == std::string::npos || open == std::string::npos) {
      return;
    }
    // The value handed on still has its closing parenthesis, if the line has one. TakeAttribute
    // and TakeLocation use its absence to tell that more lines follow.
    TakeAttribute(line.substr(name, form - name), line.substr(form + 2, form_end - form - 2),
                  line.substr(open + 1));
  }

  // "      [0x00001000, 0x0000102c): DW_OP_reg4", the last one closed by ")".
  bool TakeListEntry(const std::string& line) {
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string::npos || line.compare(open, 3, "[0x") != 0) return false;
    const std::size_t comma = line.find(", 0x", open);
    const std::size_t close = line.find("): ", open);
    const std::size_t bare_close = line.find(")", open);
    if (comma == std::string::npos || bare_close == std::string::npos) return false;
    std::string ops = close == std::string::npos ? "" : line.substr(close + 3);
    // The parenthesis that closes the whole attribute shows up as one too many: "DW_OP_reg4)" has
    // balance -1 and ends the list, while "DW_OP_GNU_entry_value(DW_OP_reg4)" has balance 0 and
    // does not. An entry with no "): " and so no expression also ends it.
    const bool last = close == std::string::npos ||
                      (!ops.empty() && ops.back() == ')' && Balance(ops) < 0);
    if (last && !ops.empty()) ops.pop_back();
    LocationRange range{true, static_cast<std::uint32_t>(Hex(line.substr(open + 1))),
                        static_cast<std::uint32_t>(Hex(line.substr(comma + 2))), {}};
    // The range keeps its bounds but gets no operations, and the flag makes CloseList mark the
    // whole list as not decoded.
    if (ops.find("<decoding error>") != std::string::npos) {
      undecodable_ = true;
    } else {
      range.operations = Operations(ops);
    }
    open_list_->ranges.push_back(range);
    if (last) CloseList();
    return true;
  }

  // "      [0x0000113e, 0x000011e0)" under DW_AT_ranges, the last one closed
  // by "))".
  bool TakeRange(const std::string& line) {
    const std::size_t open = line.find_first_not_of(' ');
    if (open == std::string::npos || line.compare(open, 3, "[0x") != 0) return false;
    const std::size_t comma = line.find(", 0x", open);
    if (comma == std::string::npos) return false;
    open_ranges_->ranges.emplace_back(static_cast<std::uint32_t>(Hex(line.substr(open + 1))),
                                      static_cast<std::uint32_t>(Hex(line.substr(comma + 2))));
    if (line.ends_with("))")) open_ranges_ = nullptr;
    return true;
  }

  // Opening minus closing parentheses; negative when the text closes more than it opens.
  static int Balance(const std::string& text) {
    int balance = 0;
    for (const char c : text) balance += c == '(' ? 1 : c == ')' ? -1 : 0;
    return balance;
  }

  void CloseList() {
    // A list counts as decoded only if it has at least one range and none of them failed. The flag
    // is reset afterwards so that one bad list does not affect the next.
    open_list_->decoded = !open_list_->ranges.empty() && !undecodable_;
    open_list_ = nullptr;
    undecodable_ = false;
  }

  void TakeEntry(std::uint64_t offset, int depth, const std::string& tag) {
    current_ = nullptr;
    // Null entries get a position too, so file_order holds every entry in the dump while dies
    // holds only the real ones.
    facts_.file_position[offset] = facts_.file_order.size();
    facts_.file_order.push_back(offset);
    if (tag == "NULL") {
      facts_.null_entries.insert(offset);
      return;
    }
    DieFact die;
    die.offset = offset;
    die.tag = tag;
    // Cutting the path to the new depth drops finished siblings and their children, leaving the
    // parent last. After entries at depths 0, 1 and 2, another at depth 1 keeps only the depth 0
    // entry, which becomes its parent.
    open_.resize(static_cast<std::size_t>(depth));
    if (!open_.empty()) {
      die.parent = open_.back();
      facts_.dies[die.parent].children.push_back(offset);
    }
    open_.push_back(offset);
    current_ = &(facts_.dies[offset] = die);
    // unit_started_ lets one unit header yield at most one record. The unit's offset is that of
    // its compile unit entry, not of the header, so it can be looked up in dies.
    if (tag == "DW_TAG_compile_unit" && unit_started_) {
      facts_.units.push_back({offset, unit_version_, unit_address_size_, "", "", std::nullopt});
      unit_started_ = false;
    }
    if (!facts_.units.empty()) unit_of_[offset] = facts_.units.back().offset;
  }

  void TakeAttribute(const std::string& attribute, const std::string& form, std::string value) {
    current_->forms[attribute] = form;
    // "cu + 0x0032 => {0x00000032} \"mode\"", or "0x0000000000000092 \"int\""
    if (form.starts_with("DW_FORM_ref")) {
      // The braces hold the offset within the section, whereas the number after "cu +" is relative
      // to the unit. References are stored by section offset because that is the key of dies.
      const std::size_t braced = value.find("{0x");
      if (braced != std::string::npos) {
        current_->refs[attribute] = Hex(value.substr(braced + 1));
      } else if (value.starts_with("0x")) {
        current_->refs[attribute] = Hex(value);
      }
    }
    if (attribute == "DW_AT_location" || attribute == "DW_AT_frame_base") {
      TakeLocation(attribute, form, value);
    }
    // A value without a closing parenthesis means that the ranges stand on the following lines.
    if (attribute == "DW_AT_ranges" && !value.ends_with(")")) open_ranges_ = current_;
    if (!value.empty() && value.back() == ')') value.pop_back();
    // Stored before the unit fields are filled, since Number below reads the value back from this
    // map. The text is kept whole, so a reference also keeps the quoted name printed after it.
    current_->values[attribute] = value;
    if (current_->tag == "DW_TAG_compile_unit" && !facts_.units.empty()) {
      UnitFacts& unit = facts_.units.back();
      if (attribute == "DW_AT_name") unit.name = Quoted(value);
      if (attribute == "DW_AT_producer") unit.producer = Quoted(value);
      if (attribute == "DW_AT_stmt_list") unit.stmt_list = current_->Number(attribute);
    }
  }

  // A single expression "(DW_OP_fbreg +8)", or a list "(0x00000093: " whose
  // entries follow on the next lines.
  void TakeLocation(const std::string& attribute, const std::string& form,
                    const std::string& value) {
    Location location;
    location.present = true;
    static const std::regex kListStart(R"(^(indexed \(0x[0-9a-f]+\) loclist = )?0x[0-9a-f]+: ?(\)?)$)");
    std::smatch m;
    // DWARF before version 4 had no DW_FORM_sec_offset and used data4 or data8 for list offsets.
    // The form alone does not decide: the value must also look like the start of a list.
    const bool list_form = form == "DW_FORM_sec_offset" || form == "DW_FORM_loclistx" ||
                           form == "DW_FORM_data4" || form == "DW_FORM_data8";
    Location& target = attribute == "DW_AT_location" ? current_->location : current_->frame_base;
    if (list_form && std::regex_match(value, m, kListStart)) {
      location.is_list = true;
      location.decoded = false;
      target = location;
      // Only DW_AT_location has its list entries read; a frame base list is just marked as a list
      // that is not decoded. A closing parenthesis right after the offset, caught in m[2], means
      // no entries follow, so nothing is opened.
      if (attribute == "DW_AT_location" && m[2].length() == 0) open_list_ = &current_->location;
      return;
    }
    std::string text = value;
    if (!text.empty() && text.back() == ')') text.pop_back();
    // A single expression becomes one range with its first member false and zero bounds, so
    // readers can walk ranges for both kinds of location.
    location.ranges.push_back(
        {false, 0, 0, text == "<empty>" ? std::vector<LocationOperation>{} : Operations(text)});
    target = location;
  }

  // .debug_addr -------------------------------------------------------------
  void TakeAddr(const std::string& line) {
    static const std::regex kHeader(R"(length = 0x([0-9a-f]+))");
    std::smatch m;
    if (line.find("Address table header") != std::string::npos &&
        std::regex_search(line, m, kHeader)) {
      // DW_AT_addr_base points past the 8-byte table header, so the tables are keyed by that
      // offset. The length does not count its own 4 bytes: with length 0x0c the first table has
      // key 8, the next one starts at 16 and has key 24.
      table_ = &tables_[next_table_ + 8];
      next_table_ += 4 + Hex(m[1]);
    } else if (table_ != nullptr && line.starts_with("0x")) {
      table_->push_back(static_cast<std::uint32_t>(Hex(line)));
    }
  }

  // Rewrites DW_OP_addrx into DW_OP_addr so that tests see the same operation for direct and
  // indexed addresses. With addresses 0x1000 and 0x1020 in the table, index 1 becomes DW_OP_addr
  // 0x1020. An operation stays as it is when its unit has no known table or the index is past the
  // end.
  void ResolveAddressIndexes() {
    for (auto& [offset, die] : facts_.dies) {
      const auto unit = unit_of_.find(offset);
      if (unit == unit_of_.end()) continue;
      const DieFact& unit_die = facts_.dies[unit->second];
      const auto base = unit_die.Number("DW_AT_addr_base");
      const auto table = base ? tables_.find(*base) : tables_.end();
      for (LocationRange& range : die.location.ranges) {
        for (LocationOperation& op : range.operations) {
          if (op.name != "DW_OP_addrx" || op.operands.empty()) continue;
          const std::uint64_t index = Hex(op.operands[0]);
          if (table == tables_.end() || index >= table->second.size()) continue;
          std::ostringstream address;
          address << "0x" << std::hex << table->second[index];
          op = {"DW_OP_addr", {address.str()}};
        }
      }
    }
  }

  // .debug_line -------------------------------------------------------------
  void TakeLine(const std::string& line) {
    if (line.starts_with("debug_line[")) {
      facts_.line_programs.emplace_back();
      program_ = &facts_.line_programs.back();
      program_->offset = Hex(line.substr(line.find("0x")));
      special_advance_ = 0;
    } else if (program_ == nullptr) {
      return;
    } else if (line.starts_with("0x") && line.size() > 16 && line.compare(10, 2, ": ") == 0) {
      // "0x0000005b: 03 DW_LNS_advance_line (48)": offset, opcode byte, text
      const std::string text = line.substr(15);
      // Along with the opcode goes the number of rows seen so far, which is the index of the row
      // it produces if it emits one.
      program_->opcodes.push_back(
          {static_cast<std::uint8_t>(Hex(line.substr(12, 2))), text, program_->rows.size()});
      // "address += " is 11 characters long, so the number starts there. Any other opcode resets
      // the advance to 0, which keeps it from leaking into rows that a special opcode did not
      // make.
      special_advance_ = text.starts_with("address += ") ? std::stoul(text.substr(11)) : 0;
    } else if (line.starts_with("            0x")) {
      // "            0x0000000000001000     47     51      1   0             0  is_stmt"
      std::istringstream fields(line);
      std::string address;
      LineRow row;
      fields >> address >> row.line >> row.column >> row.file;
      if (!fields) return;
      row.address = static_cast<std::uint32_t>(Hex(address));
      const std::string& flags = line;  // the words after the numbers
      row.is_stmt = flags.find("is_stmt") != std::string::npos;
      row.end_sequence = flags.find("end_sequence") != std::string::npos;
      row.special_advance = special_advance_;
      // File numbers start at 0 from DWARF 5 on and at 1 before that. File 1 is therefore the
      // second name in version 5 and the first in version 4. The header's version and names must
      // have been read before the rows.
      const std::size_t first = program_->version >= 5 ? 0 : 1;
      if (row.file >= first && row.file - first < program_->file_names.size()) {
        row.file_name = program_->file_names[row.file - first];
      }
      program_->rows.push_back(row);
    } else if (const std::size_t name = line.find("name: "); name != std::string::npos) {
      program_->file_names.push_back(Quoted(line.substr(name)));
    } else {
      TakeLineHeaderField(line);
    }
  }

  void TakeLineHeaderField(const std::string& line) {
    // The pattern covers the whole line, so other header fields are passed over. The sign is
    // allowed because line_base is usually negative.
    static const std::regex kField(R"(^\s*(version|line_base|line_range|opcode_base): (-?\d+)\s*$)");
    std::smatch m;
    if (!std::regex_match(line, m, kField)) return;
    const int value = std::stoi(m[2]);
    if (m[1] == "version") program_->version = value;
    if (m[1] == "line_base") program_->line_base = value;
    if (m[1] == "line_range") program_->line_range = value;
    if (m[1] == "opcode_base") program_->opcode_base = value;
  }

  // .debug_frame ------------------------------------------------------------
  void TakeFrame(const std::string& line) {
    static const std::regex kFde(R"(FDE cie=[0-9a-f]+ pc=([0-9a-f]+)\.\.\.([0-9a-f]+))");
    static const std::regex kRow(R"(^\s+0x([0-9a-f]+): CFA=(\S+?)(:|$))");
    static const std::regex kRule(R"(^reg(\d+)([+-]\d+)?$)");
    std::smatch m;
    if (std::regex_search(line, m, kFde)) {
      CloseFde();
      fde_end_ = static_cast<std::uint32_t>(Hex(m[2]));
      in_fde_ = true;
    } else if (in_fde_ && std::regex_search(line, m, kRow)) {
      // "CFA=reg15+8" gives register 15 and offset 8, and "CFA=reg15" gives offset 0. A rule of
      // another shape still makes a row, with register and offset left at their defaults, so the
      // address coverage has no hole.
      CfaRow row;
      row.begin = static_cast<std::uint32_t>(Hex(m[1]));
      const std::string rule = m[2];
      std::smatch r;
      if (std::regex_match(rule, r, kRule)) {
        row.register_number = std::stoi(r[1]);
        row.offset = r[2].length() > 0 ? std::stoll(r[2]) : 0;
      }
      // A row holds until the next one begins. For an FDE over 0x1000...0x102c with rows at 0x1000
      // and 0x1004, the first ends at 0x1004 and CloseFde ends the second at 0x102c.
      if (!fde_rows_.empty()) fde_rows_.back().end = row.begin;
      fde_rows_.push_back(row);
    }
  }

  void CloseFde() {
    if (!fde_rows_.empty()) fde_rows_.back().end = fde_end_;
    facts_.cfa_rows.insert(facts_.cfa_rows.end(), fde_rows_.begin(), fde_rows_.end());
    fde_rows_.clear();
    in_fde_ = false;
  }

  // Functions ---------------------------------------------------------------
  void CollectFunctions() {
    for (const auto& [offset, die] : facts_.dies) {
      // Declarations and abstract instances have no DW_AT_low_pc and are skipped, as they have no
      // code of their own.
      if (die.tag != "DW_TAG_subprogram" || !die.Has("DW_AT_low_pc")) continue;
      FunctionFact function;
      function.die = offset;
      function.unit = unit_of_.count(offset) ? unit_of_.at(offset) : 0;
      function.name = facts_.NameOf(die);
      function.qualified_name = facts_.QualifiedNameOf(die);
      function.entry = static_cast<std::uint32_t>(die.Number("DW_AT_low_pc").value_or(0));
      const auto high = die.Number("DW_AT_high_pc").value_or(0);
      const auto form = die.forms.find("DW_AT_high_pc");
      // DW_AT_high_pc is an end address in an address form but a size in a constant form. With
      // low_pc 0x1000 and a DW_FORM_data4 value of 0x2c, the end is 0x102c.
      const bool is_address = form == die.forms.end() || form->second.starts_with("DW_FORM_addr");
      function.end = static_cast<std::uint32_t>(is_address ? high : function.entry + high);
      // The flag may stand only on the declaration that the definition refers to, so the
      // references are followed.
      function.external = facts_.WithAttribute(die, "DW_AT_external") != nullptr;
      facts_.functions.push_back(function);
    }
  }

  DwarfFacts& facts_;
  std::string section_;
  // .debug_info
  int unit_version_ = 0;
  int unit_address_size_ = 0;
  bool unit_started_ = false;
  // Offsets of the entries from the unit's root down to the latest one, indexed by depth.
  std::vector<std::uint64_t> open_;
  // The entry that attribute lines belong to; null after a unit header or a null entry, when such
  // lines are ignored.
  DieFact* current_ = nullptr;
  Location* open_list_ = nullptr;
  DieFact* open_ranges_ = nullptr;  // the entry whose DW_AT_ranges lines follow
  bool undecodable_ = false;  // an entry of the open list did not decode
  // Maps an entry to the compile unit entry recorded most recently when it was read.
  std::map<std::uint64_t, std::uint64_t> unit_of_;
  // .debug_addr
  std::map<std::uint64_t, std::vector<std::uint32_t>> tables_;
  // Section offset at which the next address table header starts, summed from the lengths seen.
  std::uint64_t next_table_ = 0;
  std::vector<std::uint32_t>* table_ = nullptr;
  // .debug_line
  LineProgramFacts* program_ = nullptr;
  // Address advance of the latest opcode, or 0 if it was not a special one; copied into the rows
  // that follow it.
  std::uint32_t special_advance_ = 0;
  // .debug_frame
  bool in_fde_ = false;
  std::uint32_t fde_end_ = 0;
  // Rows of the FDE being read, held back until CloseFde can give the last one its end.
  std::vector<CfaRow> fde_rows_;
};

}  // namespace

// Reads a number out of the dumped text, or returns nullopt for text in none of the known shapes,
// such as a negative number.
std::optional<std::uint64_t> DieFact::Number(const std::string& attribute) const {
  const auto it = values.find(attribute);
  if (it == values.end()) return std::nullopt;
  const std::string& text = it->second;
  // Tested first because an indexed address prints its index before the address itself, and the
  // address is the part wanted.
  if (const std::size_t at = text.find("address = 0x"); at != std::string::npos) {
    return Hex(text.substr(at + 10));
  }
  if (text == "true") return 1;
  // Must come before the decimal case, since "0x10" also starts with a digit and would be read as
  // 0.
  if (text.starts_with("0x")) return Hex(text);
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return std::stoull(text);
  // Older producers give a member's offset as this one-operation expression; its operand is the
  // offset.
  if (text.starts_with("DW_OP_plus_uconst 0x")) return Hex(text.substr(18));
  return std::nullopt;
}

std::string DieFact::Text(const std::string& attribute) const {
  const auto it = values.find(attribute);
  return it == values.end() ? "" : Quoted(it->second);
}

// Returns null for offsets that are not entries, null entries included, which is what ends the
// walks over parents and references below.
const DieFact* DwarfFacts::Find(std::uint64_t offset) const {
  const auto it = dies.find(offset);
  return it == dies.end() ? nullptr : &it->second;
}

const UnitFacts* DwarfFacts::UnitOf(std::uint64_t die) const {
  const UnitFacts* found = nullptr;
  // Relies on units being in file order: the last one starting at or before the offset wins. With
  // units at 0xb and 0x8b, offset 0x90 belongs to the second. No end is checked, so an offset
  // beyond the last unit still yields that unit.
  for (const UnitFacts& unit : units) {
    if (unit.offset <= die) found = &unit;
  }
  return found;
}

const DieFact* DwarfFacts::WithAttribute(const DieFact& die, const std::string& attribute) const {
  const DieFact* at = &die;
  // The limit of 8 entries ends the search when references form a cycle. An inlined function's
  // out-of-line copy may need several steps: abstract origin, then specification, then the
  // declaration with the name.
  for (int step = 0; step < 8 && at != nullptr; ++step) {
    if (at->Has(attribute)) return at;
    const DieFact* next = nullptr;
    for (const char* link : {"DW_AT_specification", "DW_AT_abstract_origin"}) {
      // When an entry has both links, DW_AT_abstract_origin is followed, as it comes last in the
      // list.
      if (const auto it = at->refs.find(link); it != at->refs.end()) next = Find(it->second);
    }
    at = next;
  }
  return nullptr;
}

std::string DwarfFacts::NameOf(const DieFact& die) const {
  const DieFact* named = WithAttribute(die, "DW_AT_name");
  return named == nullptr ? "" : named->Text("DW_AT_name");
}

std::string DwarfFacts::QualifiedNameOf(const DieFact& die) const {
  const DieFact* declaration = WithAttribute(die, "DW_AT_name");
  if (declaration == nullptr) return "";
  std::string name = declaration->Text("DW_AT_name");
  static const std::set<std::string> kScopes = {"DW_TAG_namespace", "DW_TAG_class_type",
                                                "DW_TAG_structure_type", "DW_TAG_union_type"};
  // Starts from the parent of the entry that holds the name, not of the one passed in: a member
  // function defined outside its class sits at unit level, while its declaration sits in the
  // class. Names are added from the inside out, "run" then "Parser::run", up to the first parent
  // that is not a scope.
  for (const DieFact* scope = Find(declaration->parent); scope != nullptr;
       scope = Find(scope->parent)) {
    if (kScopes.count(scope->tag) == 0) break;
    const std::string outer = scope->Text("DW_AT_name");
    const char* unnamed =
        scope->tag == "DW_TAG_namespace" ? "(anonymous namespace)" : "(anonymous)";
    name = (outer.empty() ? unnamed : outer) + "::" + name;
  }
  return name;
}

// Looks at ancestors only, so a subprogram is not its own result. Lexical blocks and inlined calls
// in between are passed over.
const DieFact* DwarfFacts::EnclosingSubprogram(const DieFact& die) const {
  for (const DieFact* at = Find(die.parent); at != nullptr; at = Find(at->parent)) {
    if (at->tag == "DW_TAG_subprogram") return at;
  }
  return nullptr;
}

std::vector<CfaRow> DwarfFacts::CfaRules(std::uint32_t begin, std::uint32_t end) const {
  std::vector<CfaRow> rules;
  for (const CfaRow& row : cfa_rows) {
    // Both ranges are half-open, so touching is not overlapping: a row ending at 0x1004 is left
    // out of a query that begins there. Rows are returned whole, not cut to the query.
    if (row.begin < end && begin < row.end) rules.push_back(row);
  }
  return rules;
}

DwarfFacts ParseDwarfDump(const std::string& text) {
  DwarfFacts facts;
  DumpParser parser(facts);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) parser.Take(line);
  parser.Finish();
  return facts;
}

DwarfFacts ReadDwarfFacts(const std::string& dumper, const std::string& path) {
  // The parser depends on -v, which makes the dumper print the form names in brackets and the line
  // program's opcodes.
  const ProcessResult result = RunProcess(
      dumper, {"-v", "--debug-info", "--debug-line", "--debug-addr", "--debug-frame", path}, ".");
  DwarfFacts facts = ParseDwarfDump(result.output);
  // The error is set only if neither entries nor line programs were found; a file with just one of
  // them is a normal result.
  if (facts.dies.empty() && facts.line_programs.empty()) {
    facts.error = dumper + " read nothing from " + path;
  }
  return facts;
}

}  // namespace quenmar::testing
