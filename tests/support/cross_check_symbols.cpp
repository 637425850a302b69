// Functions, variables with an address, locals and parameters, and the
// places (register, register-relative, frame-relative, with their address
// ranges) that the symbol file gives locals.
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "dwarf/format/unit_dialect.h"
#include "elf/elf_file.h"
#include "support/cross_check.h"

namespace quenmar::testing {

void Differences::Add(const std::string& category, const std::string& example) {
  ++counts[category];
  std::vector<std::string>& shown = examples[category];
  if (shown.size() < 3) shown.push_back(example);
}

void Differences::Merge(const Differences& other) {
  for (const auto& [category, count] : other.counts) counts[category] += count;
  for (const auto& [category, shown] : other.examples) {
    for (const std::string& example : shown) {
      if (examples[category].size() < 3) examples[category].push_back(example);
    }
  }
}

bool ForeignUnit(const UnitFacts& unit) {
  return dwarf::IsForeignUnit(static_cast<std::uint32_t>(unit.version),
                              dwarf::IsForeignProducer(unit.producer));
}

namespace {

std::string HexText(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

bool ForeignDie(const DwarfFacts& facts, const DieFact& die) {
  const UnitFacts* unit = facts.UnitOf(die.offset);
  return unit != nullptr && ForeignUnit(*unit);
}

// The name a record of the entry carries: the qualified name in foreign
// units; in vendor units the name up to its first "(".
std::string RecordName(const DwarfFacts& facts, const DieFact& die) {
  if (ForeignDie(facts, die)) return facts.QualifiedNameOf(die).substr(0, 256);
  const std::string name = facts.NameOf(die);
  return name.substr(0, std::min<std::size_t>(name.find('('), 255));
}

std::uint32_t RecordNumber(const ParsedRecord& record, const std::string& field) {
  return record.Has(field) ? static_cast<std::uint32_t>(record.Number(field)) : 0;
}

// --- Places ---------------------------------------------------------------

// A place over an address range: the register code and operands the symbol
// file writes for it.
using Place = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, long long, long long>;

std::string PlaceText(const Place& place) {
  std::ostringstream text;
  text << "[" << HexText(std::get<0>(place)) << "," << HexText(std::get<1>(place)) << ") code "
       << HexText(std::get<2>(place)) << " " << std::get<3>(place) << " " << std::get<4>(place);
  return text.str();
}

long long SignedOperand(const LocationOperation& op, std::size_t index) {
  if (index >= op.operands.size()) return 0;
  static const std::regex kTail(R"(([+-]?(0x[0-9a-f]+|[0-9]+))$)");
  std::smatch m;
  const std::string& text = op.operands[index];
  if (!std::regex_search(text, m, kTail)) return 0;
  std::string number = m[1];
  const bool negative = number[0] == '-';
  if (number[0] == '-' || number[0] == '+') number.erase(0, 1);
  const long long value = std::stoll(number, nullptr, number.starts_with("0x") ? 16 : 10);
  return negative ? -value : value;
}

int RegisterOf(const std::string& name, const std::string& prefix) {
  return std::stoi(name.substr(prefix.size()));
}

bool Computed(const LocationRange& range) {
  static const std::set<std::string> kValueOps = {
      "DW_OP_stack_value", "DW_OP_implicit_value", "DW_OP_entry_value", "DW_OP_GNU_entry_value",
      "DW_OP_implicit_pointer", "DW_OP_GNU_implicit_pointer", "DW_OP_GNU_parameter_ref"};
  for (const LocationOperation& op : range.operations) {
    if (kValueOps.count(op.name) != 0) return true;
  }
  return false;
}

bool Composite(const LocationRange& range) {
  for (const LocationOperation& op : range.operations) {
    if (op.name == "DW_OP_piece" || op.name == "DW_OP_bit_piece") return true;
  }
  return false;
}

// The register code of one operation, as the symbol file writes it; false
// for an operation that names no place.
bool CodeOf(const LocationOperation& op, std::uint32_t& code, long long& op1, long long& op2) {
  op1 = op2 = 0;
  if (op.name.starts_with("DW_OP_reg") && op.name != "DW_OP_regx") {
    code = 0x50 + static_cast<std::uint32_t>(RegisterOf(op.name, "DW_OP_reg"));
  } else if (op.name.starts_with("DW_OP_breg") && op.name != "DW_OP_bregx") {
    code = 0x70 + static_cast<std::uint32_t>(RegisterOf(op.name, "DW_OP_breg"));
    op1 = SignedOperand(op, op.operands.size() - 1);
  } else if (op.name == "DW_OP_regx") {
    code = 0x90;
    op1 = SignedOperand(op, 0);
  } else if (op.name == "DW_OP_bregx") {
    code = 0x92;
    op1 = SignedOperand(op, 0);
    op2 = SignedOperand(op, op.operands.size() - 1);
  } else if (op.name == "DW_OP_fbreg") {
    code = 0x91;
    op1 = SignedOperand(op, 0);
  } else {
    return false;
  }
  return true;
}

struct ExpectedPlaces {
  std::set<Place> places;
  bool undecoded = false;  // a list the decoder could not read
  int computed = 0;        // ranges that hold a value, not a place
  int composite = 0;       // ranges in pieces the formats cannot hold
  int beyond_rows = 0;     // list entries past the 48 location rows
};

class PlaceRules {
 public:
  PlaceRules(const DwarfFacts& facts, const DieFact& variable, const DieFact& function,
             std::uint16_t machine)
      : facts_(facts), foreign_(ForeignDie(facts, variable)), function_(function) {
    // The vendor SH and H8 lists have one-byte expression lengths, which the
    // decoder reads as two: it gives no list, or wrong ones; only lists read
    // by their own reader are compared.
    one_byte_lengths_ = !foreign_ && machine != elf::kMachineRx;
    low_ = static_cast<std::uint32_t>(function.Number("DW_AT_low_pc").value_or(0));
    for (const FunctionFact& f : facts.functions) {
      if (f.die == function.offset) high_ = f.end;
    }
    const DieFact* framed = facts.WithAttribute(function, "DW_AT_frame_base");
    if (framed != nullptr && !framed->frame_base.is_list && !framed->frame_base.ranges.empty()) {
      const std::vector<LocationOperation>& base = framed->frame_base.ranges.front().operations;
      cfa_frame_ = !base.empty() && base.front().name == "DW_OP_call_frame_cfa";
      long long unused = 0;
      if (!base.empty()) {
        CodeOf(base.front(), frame_code_, frame_offset_, unused);
        if (base.size() > 1) frame_composite_ = true;
      }
    }
    scope_low_ = low_;
    scope_high_ = high_;
    if (foreign_) {
      InnermostScope(variable);
    } else if (LexicalBlockBefore(variable)) {
      scope_low_ = scope_high_ = 0;
    }
  }

  ExpectedPlaces For(const Location& location) const {
    ExpectedPlaces expected;
    if (location.is_list &&
        (!location.decoded || (one_byte_lengths_ && !location.one_byte_lengths))) {
      expected.undecoded = true;
      return expected;
    }
    if (!foreign_ && location.is_list && !location.ranges.empty() &&
        !PlaceOf(location.ranges.front())) {
      // Without a register name for the first entry the vendor rules write
      // no location row at all.
      return expected;
    }
    std::size_t rows = 0;  // the formats hold 48 location rows, one per operation
    for (const LocationRange& range : location.ranges) {
      const std::uint32_t begin = range.has_range ? range.begin : scope_low_;
      const std::uint32_t end = range.has_range ? range.end : scope_high_;
      if (rows >= 48) {
        ++expected.beyond_rows;
      } else {
        Add(range, begin, end, expected);
      }
      rows += std::max<std::size_t>(1, range.operations.size());
    }
    return expected;
  }

  static bool PlaceOf(const LocationRange& range) {
    std::uint32_t code = 0;
    long long op1 = 0, op2 = 0;
    return !range.operations.empty() && CodeOf(range.operations.front(), code, op1, op2);
  }

 private:
  // Vendor units: a lexical block met after the subprogram in file order
  // clears the function range that later locals take.
  bool LexicalBlockBefore(const DieFact& variable) const {
    for (auto it = facts_.dies.upper_bound(function_.offset);
         it != facts_.dies.end() && it->first < variable.offset; ++it) {
      if (it->second.tag == "DW_TAG_lexical_block") return true;
    }
    return false;
  }

  // Foreign units: a single expression holds over the innermost lexical
  // block, inlined call or subprogram with an address range.
  void InnermostScope(const DieFact& variable) {
    for (const DieFact* at = facts_.Find(variable.parent); at != nullptr; at = facts_.Find(at->parent)) {
      const auto low = at->Number("DW_AT_low_pc");
      const auto high = at->Number("DW_AT_high_pc");
      if (!low || !high) continue;
      const std::string& form = at->forms.at("DW_AT_high_pc");
      scope_low_ = static_cast<std::uint32_t>(*low);
      scope_high_ = static_cast<std::uint32_t>(form.starts_with("DW_FORM_addr") ? *high : *low + *high);
      return;
    }
  }

  void Add(const LocationRange& range, std::uint32_t begin, std::uint32_t end,
           ExpectedPlaces& expected) const {
    if (range.operations.empty()) return;
    if (foreign_ && Computed(range)) {
      ++expected.computed;
      return;
    }
    if (foreign_ && Composite(range)) {
      if (!AddRegisterPair(range, begin, end, expected)) ++expected.composite;
      return;
    }
    std::uint32_t code = 0;
    long long op1 = 0, op2 = 0;
    if (!CodeOf(range.operations.front(), code, op1, op2)) return;
    if (foreign_ && code == 0x91 && cfa_frame_) {
      AddFrameRelative(op1, begin, end, expected);
      return;
    }
    if (code == 0x91 && (foreign_ || !range.has_range)) ResolveFrameBase(code, op1);
    expected.places.insert({begin, end, code, op1, op2});
  }

  // A frame-base offset where the frame base is one register operation:
  // register N gives DW_OP_bregN. GCC and LLVM units add the frame base's
  // own offset (the address it stands for); the vendor rules keep the
  // offset of DW_OP_fbreg alone, also in list entries, which they leave
  // unresolved.
  void ResolveFrameBase(std::uint32_t& code, long long& offset) const {
    if (frame_code_ == 0 || (foreign_ && frame_composite_)) return;
    if (frame_code_ >= 0x50 && frame_code_ <= 0x6F) {
      code = frame_code_ + 0x20;
    } else if (foreign_ && frame_code_ >= 0x70 && frame_code_ <= 0x8F) {
      code = frame_code_;
      offset += frame_offset_;
    } else if (!foreign_ && frame_code_ >= 0x70) {
      code = frame_code_;
    }
  }

  // Two register pieces: the pair code (first << 8 | second).
  static bool AddRegisterPair(const LocationRange& range, std::uint32_t begin, std::uint32_t end,
                              ExpectedPlaces& expected) {
    const auto& ops = range.operations;
    if (ops.size() != 4 || ops[1].name != "DW_OP_piece" || ops[3].name != "DW_OP_piece") {
      return false;
    }
    std::uint32_t first = 0, second = 0;
    long long unused1 = 0, unused2 = 0;
    if (!CodeOf(ops[0], first, unused1, unused2) || !CodeOf(ops[2], second, unused1, unused2) ||
        first > 0x6F || second > 0x6F) {
      return false;
    }
    expected.places.insert({begin, end, first << 8 | second, 0, 0});
    return true;
  }

  // A frame-base offset under DW_OP_call_frame_cfa: relative to the
  // register of the CFA rule in force, one place per rule.
  void AddFrameRelative(long long offset, std::uint32_t begin, std::uint32_t end,
                        ExpectedPlaces& expected) const {
    const std::vector<CfaRow> rules = facts_.CfaRules(begin, end);
    if (rules.empty()) {
      expected.places.insert({begin, end, 0x91, offset, 0});
      return;
    }
    for (const CfaRow& rule : rules) {
      if (rule.register_number < 0) continue;
      expected.places.insert({std::max(begin, rule.begin), std::min(end, rule.end),
                              0x70 + static_cast<std::uint32_t>(rule.register_number),
                              rule.offset + offset, 0});
    }
  }

  const DwarfFacts& facts_;
  bool foreign_;
  const DieFact& function_;
  bool cfa_frame_ = false;
  bool one_byte_lengths_ = false;
  std::uint32_t frame_code_ = 0;  // the frame base's operation, 0: none or a list
  long long frame_offset_ = 0;
  bool frame_composite_ = false;
  std::uint32_t low_ = 0, high_ = 0, scope_low_ = 0, scope_high_ = 0;
};

// The places a record gives: the first row of each (begin, end) group of its
// location rows, or its register fields over fstart..fend.
std::set<Place> WrittenPlaces(const ParsedRecord& record) {
  std::set<Place> places;
  if (!record.floc.empty()) {
    for (std::size_t i = 0; i < record.floc.size(); ++i) {
      const FlocRow& row = record.floc[i];
      const bool first = i == 0 || record.floc[i - 1].begin != row.begin ||
                         record.floc[i - 1].end != row.end;
      if (first && row.regcode != 0) {
        places.insert({row.begin, row.end, row.regcode, row.regop1, row.regop2});
      }
    }
    return places;
  }
  if (record.Has("regn")) {
    places.insert({RecordNumber(record, "fstart"), RecordNumber(record, "fend"),
                   RecordNumber(record, "regcode"), record.Number("regop1"),
                   record.Number("regop2")});
  }
  return places;
}

// --- Symbols --------------------------------------------------------------

using Symbol = std::tuple<std::string, std::string, std::uint32_t>;  // ident, name, address

std::string SymbolText(const Symbol& symbol) {
  return std::get<0>(symbol) + " " + std::get<1>(symbol) + " at " + HexText(std::get<2>(symbol));
}

bool AddressLocated(const Location& location, std::uint32_t& address) {
  if (!location.present || location.is_list || location.ranges.size() != 1) return false;
  const auto& ops = location.ranges[0].operations;
  if (ops.empty() || ops[0].name != "DW_OP_addr" || ops[0].operands.empty()) return false;
  address = static_cast<std::uint32_t>(std::stoull(ops[0].operands[0], nullptr, 16));
  return true;
}

// An array type whose first dimension has a count of 0.
bool ArrayWithoutSize(const DwarfFacts& facts, const DieFact& die) {
  const DieFact* at = facts.WithAttribute(die, "DW_AT_type");
  for (int steps = 0; at != nullptr && steps < 32; ++steps) {
    const auto it = at->refs.find("DW_AT_type");
    const DieFact* type = it == at->refs.end() ? nullptr : facts.Find(it->second);
    if (type == nullptr) return false;
    if (type->tag == "DW_TAG_array_type") {
      for (const std::uint64_t child : type->children) {
        const DieFact& range = *facts.Find(child);
        if (range.tag == "DW_TAG_subrange_type") return range.Number("DW_AT_count") == 0u;
      }
      return false;
    }
    if (type->tag != "DW_TAG_typedef" && type->tag != "DW_TAG_const_type" &&
        type->tag != "DW_TAG_volatile_type") {
      return false;
    }
    at = type;
  }
  return false;
}

// A local as the facts know it: its function's entry and its name.
struct LocalFact {
  const DieFact* die;
  const DieFact* function;
};

class SymbolCheck {
 public:
  explicit SymbolCheck(const CrossCheckInput& input) : input_(input), facts_(input.facts) {}

  Differences Run() {
    CollectFacts();
    CollectRecords();
    CompareSets("functions", expected_functions_, written_functions_);
    CompareSets("variables", expected_variables_, written_variables_);
    CompareLocals();
    CompareVariablesWithoutPlace();
    return differences_;
  }

 private:
  void CollectFacts() {
    for (const FunctionFact& function : facts_.functions) {
      const DieFact& die = *facts_.Find(function.die);
      if (function.name.empty()) continue;  // a thunk known by its linkage name only
      expected_functions_.insert(
          {function.external ? "PROGRAM" : "S_PROGRAM", RecordName(facts_, die), function.entry});
    }
    for (const auto& [offset, die] : facts_.dies) {
      if (die.tag != "DW_TAG_variable" && die.tag != "DW_TAG_formal_parameter") continue;
      if (!die.location.present || facts_.NameOf(die).empty()) continue;
      if (ArrayWithoutSize(facts_, die)) continue;  // the writer leaves such records out
      std::uint32_t address = 0;
      if (AddressLocated(die.location, address)) {
        const bool external = facts_.WithAttribute(die, "DW_AT_external") != nullptr;
        expected_variables_.insert(
            {external ? "VARIABLE" : "LOCAL_S", RecordName(facts_, die), address});
        continue;
      }
      const bool foreign = ForeignDie(facts_, die);
      if (!foreign && !HasTypeDescription(facts_, die, foreign)) continue;
      const DieFact* function = facts_.EnclosingSubprogram(die);
      if (function == nullptr || !function->Has("DW_AT_low_pc")) {
        if (WithoutOperations(die.location)) expected_non_.insert(RecordName(facts_, die));
        continue;
      }
      locals_[{static_cast<std::uint32_t>(*function->Number("DW_AT_low_pc")),
               RecordName(facts_, die)}]
          .push_back({&die, function});
    }
  }

  // Symbol-file records in file order; a local belongs to the function
  // record written before it.
  void CollectRecords() {
    std::uint32_t function_entry = 0;
    for (const ParsedRecord& record : input_.outputs.symbols.records) {
      const std::string ident = record.fields.count("ident") ? record.fields.at("ident") : "";
      const std::string name = record.fields.count("name") ? record.fields.at("name") : "";
      const std::uint32_t location = RecordNumber(record, "location");
      if (ident == "PROGRAM" || ident == "S_PROGRAM") {
        written_functions_.insert({ident, name, location});
        function_entry = location;
      } else if (ident == "VARIABLE" || ident == "LOCAL_S") {
        written_variables_.insert({ident, name, location});
      } else if (ident == "NON" && locals_.count({function_entry, name}) == 0) {
        written_non_.insert(name);  // a variable outside any function
      } else if (ident == "LOCAL_R" || ident == "LOCAL_F" || ident == "NON") {
        written_locals_[{OwnerEntry(record, function_entry), name}].push_back(&record);
      }
    }
  }

  // The function a local record belongs to: the one whose code holds the
  // start of the record's range, else the function record before it.
  std::uint32_t OwnerEntry(const ParsedRecord& record, std::uint32_t previous) const {
    std::uint32_t start = RecordNumber(record, "fstart");
    if (start == 0 && !record.floc.empty()) start = record.floc.front().begin;
    if (start == 0) return previous;
    for (const FunctionFact& function : facts_.functions) {
      if (function.entry <= start && start < function.end) return function.entry;
    }
    return previous;
  }

  static bool WithoutOperations(const Location& location) {
    return !location.is_list &&
           (location.ranges.empty() || location.ranges.front().operations.empty());
  }

  // Variables outside functions whose location is empty: NON records.
  void CompareVariablesWithoutPlace() {
    std::multiset<std::string> left = expected_non_;
    for (const std::string& name : written_non_) {
      const auto it = left.find(name);
      if (it == left.end()) {
        differences_.Add("locals.unsupported", "NON " + name);
      } else {
        left.erase(it);
      }
    }
    for (const std::string& name : left) differences_.Add("locals.missing", "NON " + name);
  }

  template <typename Set>
  void CompareSets(const std::string& category, const Set& expected, const Set& written) {
    std::multiset<Symbol> left(expected.begin(), expected.end());
    for (const Symbol& symbol : written) {
      const auto it = left.find(symbol);
      if (it == left.end()) {
        differences_.Add(category + ".unsupported", SymbolText(symbol));
      } else {
        left.erase(it);
      }
    }
    for (const Symbol& symbol : left) {
      if (written.count(symbol) == 0) differences_.Add(category + ".missing", SymbolText(symbol));
    }
  }

  void CompareLocals() {
    for (const auto& [key, locals] : locals_) {
      std::vector<const ParsedRecord*> records;
      if (const auto it = written_locals_.find(key); it != written_locals_.end()) {
        records = it->second;
      }
      for (std::size_t i = 0; i < locals.size(); ++i) {
        const std::string where = key.second + " in the function at " + HexText(key.first);
        if (i >= records.size()) {
          differences_.Add("locals.missing", where);
          continue;
        }
        ComparePlaces(locals[i], *records[i], where);
      }
      for (std::size_t i = locals.size(); i < records.size(); ++i) {
        differences_.Add("locals.unsupported", key.second + " in the function at " +
                                                   HexText(key.first));
      }
    }
    for (const auto& [key, records] : written_locals_) {
      if (locals_.count(key) != 0) continue;
      for (std::size_t i = 0; i < records.size(); ++i) {
        differences_.Add("locals.unsupported",
                         key.second + " in the function at " + HexText(key.first));
      }
    }
  }

  void ComparePlaces(const LocalFact& local, const ParsedRecord& record, const std::string& where) {
    const PlaceRules rules(facts_, *local.die, *local.function, input_.machine);
    const ExpectedPlaces expected = rules.For(local.die->location);
    if (expected.undecoded) {
      differences_.Add("places.undecoded", where);
      return;
    }
    for (int i = 0; i < expected.beyond_rows; ++i) {
      differences_.Add("cannot_hold.location_rows", where);
    }
    const std::set<Place> written = WrittenPlaces(record);
    std::vector<Place> missing, unsupported;
    for (const Place& place : expected.places) {
      if (written.count(place) == 0) missing.push_back(place);
    }
    for (const Place& place : written) {
      if (expected.places.count(place) == 0) unsupported.push_back(place);
    }
    // The right register and offset over another address range.
    for (auto m = missing.begin(); m != missing.end();) {
      const auto same = std::find_if(unsupported.begin(), unsupported.end(), [&](const Place& w) {
        return std::get<2>(w) == std::get<2>(*m) && std::get<3>(w) == std::get<3>(*m) &&
               std::get<4>(w) == std::get<4>(*m);
      });
      if (same == unsupported.end()) {
        ++m;
        continue;
      }
      differences_.Add("places.range_differs",
                       where + " " + PlaceText(*m) + " written over " + PlaceText(*same));
      unsupported.erase(same);
      m = missing.erase(m);
    }
    for (const Place& place : missing) {
      differences_.Add("places.missing", where + " " + PlaceText(place));
    }
    if (expected.composite > 0) return;  // the rows of pieces are not judged
    for (const Place& place : unsupported) {
      differences_.Add("places.unsupported", where + " " + PlaceText(place));
    }
  }

  const CrossCheckInput& input_;
  const DwarfFacts& facts_;
  Differences differences_;
  std::multiset<Symbol> expected_functions_, written_functions_;
  std::set<Symbol> expected_variables_, written_variables_;
  std::multiset<std::string> expected_non_, written_non_;
  std::map<std::pair<std::uint32_t, std::string>, std::vector<LocalFact>> locals_;
  std::map<std::pair<std::uint32_t, std::string>, std::vector<const ParsedRecord*>> written_locals_;
};

}  // namespace

Differences CrossCheckSymbols(const CrossCheckInput& input) { return SymbolCheck(input).Run(); }

Differences CountFactsWithoutPlace(const DwarfFacts& facts) {
  Differences differences;
  for (const auto& [offset, die] : facts.dies) {
    if (die.tag == "DW_TAG_enumerator") differences.Add("cannot_hold.enumerators", facts.NameOf(die));
    if (!ForeignDie(facts, die) || !die.location.present) continue;
    for (const LocationRange& range : die.location.ranges) {
      if (Computed(range)) differences.Add("cannot_hold.computed_values", facts.NameOf(die));
      else if (Composite(range)) differences.Add("cannot_hold.pieces", facts.NameOf(die));
    }
  }
  for (const LineProgramFacts& program : facts.line_programs) {
    for (const LineRow& row : program.rows) {
      if (row.column != 0 && !row.end_sequence) {
        differences.Add("cannot_hold.columns", HexText(row.address));
      }
    }
  }
  return differences;
}

}  // namespace quenmar::testing
