/*
 * Checks a record file line by line and collects both the records and the errors found. The bytes
 * are first split into lines, then a reader with two states, inside or outside a record, matches
 * each line against fixed patterns. Fields are checked for order as they arrive, while rules that
 * depend on several fields wait until "=" closes the record. A reported error does not stop the
 * run, and a closed record is kept even if it broke a rule.
 */
#include "support/record_parser.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace quenmar::testing {
namespace {

// The "+ field[...]" lines of one record in the order the writer puts them.
const std::vector<std::string>& FieldOrder() {
  static const std::vector<std::string> order = {
      "entry",   "entry2",   "nest",     "struct",     "name",     "location", "typen",
      "ident",   "kind",     "mebtop",   "mebend",     "ele",      "fstart",   "fend",
      "bit_off", "bit_size", "one_byte", "total_byte", "struct_len", "regn",   "regcode",
      "regop1",  "regop2"};
  return order;
}

// The order counts: ReadKindWords accepts the words only in this sequence.
const std::vector<std::string>& KindWords() {
  static const std::vector<std::string> words = {"ARRAY", "POINTER", "STRUCT", "STRUCT2P", "BIT"};
  return words;
}

const std::vector<std::string>& IdentWords() {
  static const std::vector<std::string> words = {"LABEL",   "VARIABLE", "MEMBER",  "PROGRAM",
                                                 "S_PROGRAM", "LOCAL_S", "LOCAL_R", "LOCAL_F",
                                                 "UNIT",    "NON"};
  return words;
}

std::vector<std::string> SplitLines(std::string_view bytes, std::vector<std::string>& errors) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      errors.push_back("the file does not end with a line end");
      lines.emplace_back(bytes.substr(start));
      break;
    }
    std::string_view line = bytes.substr(start, end - start);
    // The line being read is not in the list yet, hence size plus one. A line without CR is
    // reported but still parsed.
    if (line.empty() || line.back() != '\r') {
      errors.push_back("line " + std::to_string(lines.size() + 1) + ": no CR LF");
    } else {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// Splits a kind text such as "ARRAY STRUCT " into its words, checking the order.
bool ReadKindWords(const std::string& text, std::vector<std::string>& words) {
  if (text == "SIMPLE ") return true;
  std::size_t at = 0;
  std::size_t next_allowed = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    if (space == std::string::npos) return false;
    const std::string word = text.substr(at, space - at);
    bool found = false;
    for (std::size_t k = next_allowed; k < KindWords().size(); ++k) {
      if (KindWords()[k] == word) {
        next_allowed = k + 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
    words.push_back(word);
    at = space + 1;
  }
  return !words.empty();
}

class RecordReader {
 public:
  explicit RecordReader(RecordFile& out) : out_(out) {}

  void Read(const std::vector<std::string>& lines) {
    static const std::regex index_line(R"(: index\[(-?[0-9]+)\])");
    static const std::regex field_line(R"(\+ ([a-z_0-9]+)\[(.*)\])");
    static const std::regex floc_line(
        R"([+-] floc\[([0-9]+) 0x([0-9A-F]+) 0x([0-9A-F]+) 0x([0-9A-F]+) (-?[0-9]+) (-?[0-9]+)\])");
    static const std::regex floc_slash_line(
        R"(/ floc\[([0-9]+) 0x([0-9A-F]+) 0x([0-9A-F]+) 0x([0-9A-F]+) (-?[0-9]+) (-?[0-9]+)\]\[-?[0-9]+\])");
    for (line_no_ = 1; line_no_ <= lines.size(); ++line_no_) {
      const std::string& line = lines[line_no_ - 1];
      std::smatch m;
      if (!open_) {
        if (std::regex_match(line, m, index_line)) {
          Open(std::stoi(m[1].str()));
        } else if (!line.starts_with("/") && !line.starts_with("#")) {
          Error("a line outside a record: " + line);
        }
        continue;
      }
      if (line == "=") {
        // Rows are tried before fields because the field pattern would also accept "+ floc[...]".
        // A "+ floc[...]" line with malformed contents therefore ends up in Field and is reported
        // as unknown.
        Close();
      } else if (std::regex_match(line, m, floc_line) || std::regex_match(line, m, floc_slash_line)) {
        Row({std::stoi(m[1].str()), static_cast<std::uint32_t>(std::stoul(m[2].str(), nullptr, 16)),
             static_cast<std::uint32_t>(std::stoul(m[3].str(), nullptr, 16)),
             static_cast<std::uint32_t>(std::stoul(m[4].str(), nullptr, 16)), std::stoll(m[5].str()),
             std::stoll(m[6].str())});
      } else if (std::regex_match(line, m, field_line)) {
        Field(m[1].str(), m[2].str());
      } else {
        Error("not a record line: " + line);
      }
    }
    // The unfinished record is not stored, and the error carries the number one past the last
    // line.
    if (open_) Error("the last record has no \"=\"");
  }

 private:
  void Error(const std::string& what) {
    out_.errors.push_back("line " + std::to_string(line_no_) + ": " + what);
  }

  void Open(int index) {
    record_ = ParsedRecord{};
    record_.index = index;
    record_.line = line_no_;
    open_ = true;
    next_field_ = 0;
  }

  // Fields may be skipped here but not returned to: after "nest" (2) and "name" (4) the search
  // starts at 5, so "struct" (3) or a second "name" is an error. A refused field is not stored and
  // leaves the position unchanged.
  void Field(const std::string& name, const std::string& value) {
    if (record_.floc_rows > 0) Error("field " + name + " after the location rows");
    std::size_t k = next_field_;
    while (k < FieldOrder().size() && FieldOrder()[k] != name) ++k;
    if (k == FieldOrder().size()) {
      Error("field " + name + " unknown or out of order");
      return;
    }
    next_field_ = k + 1;
    record_.fields[name] = value;
  }

  void Row(const FlocRow& row) {
    // Rows count from 0. A row with the wrong number is still stored and counted, so after 0 and 2
    // the next one expected is 2.
    if (row.number != record_.floc_rows) Error("location row out of sequence");
    if (!record_.Has("regn")) Error("location row without register lines");
    ++record_.floc_rows;
    record_.floc.push_back(row);
  }

  void Close() {
    open_ = false;
    // Must come before the copy below, as it fills the record's kind words.
    CheckConditions();
    out_.records.push_back(record_);
  }

  void Require(const std::string& field, bool wanted) {
    if (record_.Has(field) != wanted) {
      Error("record " + std::to_string(record_.index) + ": field " + field +
            (wanted ? " missing" : " not expected"));
    }
  }

  void CheckConditions() {
    for (const char* always :
         {"nest", "name", "location", "typen", "ident", "kind", "fstart", "fend"}) {
      // Must run before the lookups below, because operator[] adds an empty entry for a missing
      // field and Has would then find it.
      Require(always, true);
    }
    Require("entry2", record_.Has("entry"));
    const std::string& ident = record_.fields["ident"];
    if (std::find(IdentWords().begin(), IdentWords().end(), ident) == IdentWords().end()) {
      Error("unknown ident " + ident);
    }
    // Fills kind_words, which the HasKind tests below depend on.
    if (!ReadKindWords(record_.fields["kind"], record_.kind_words)) {
      Error("malformed kind " + record_.fields["kind"]);
    }
    // STRUCT2P is a word of its own and does not ask for the mebtop, mebend and struct_len fields.
    const bool is_struct = record_.HasKind("STRUCT");
    const bool is_bit = record_.HasKind("BIT");
    Require("mebtop", is_struct);
    Require("mebend", is_struct);
    Require("struct_len", is_struct);
    Require("ele", record_.HasKind("ARRAY"));
    Require("bit_off", is_bit);
    Require("bit_size", is_bit);
    Require("one_byte", !is_bit);
    Require("total_byte", !is_bit);
    const bool has_register = record_.Has("regn");
    for (const char* field : {"regcode", "regop1", "regop2"}) Require(field, has_register);
    if (has_register && record_.fields["regn"].empty()) Error("register lines with empty regn");
  }

  RecordFile& out_;
  ParsedRecord record_;
  bool open_ = false;
  std::size_t next_field_ = 0;
  std::size_t line_no_ = 0;
};

}  // namespace

bool ParsedRecord::HasKind(std::string_view word) const {
  for (const std::string& w : kind_words) {
    if (w == word) return true;
  }
  return false;
}

// Base 0 reads "0x1F" as 31 and "-12" as -12. A missing field also gives 0; Has tells it from a
// stored zero.
long long ParsedRecord::Number(const std::string& field) const {
  const auto it = fields.find(field);
  if (it == fields.end()) return 0;
  return std::strtoll(it->second.c_str(), nullptr, 0);
}

RecordFile ParseRecordFile(std::string_view bytes) {
  RecordFile out;
  const std::vector<std::string> lines = SplitLines(bytes, out.errors);
  RecordReader(out).Read(lines);
  return out;
}

}  // namespace quenmar::testing
