// Functions, variables with an address, and locals and parameters (their
// places are compared by cross_check_places.cpp).
#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

#include "support/cross_check.h"

namespace quenmar::testing {
namespace {

// The name a record of the entry carries: the qualified name in foreign
// units; in vendor units the name up to its first "(".
std::string RecordName(const DwarfFacts& facts, const DieFact& die) {
  if (ForeignEntry(facts, die)) return facts.QualifiedNameOf(die).substr(0, 256);
  const std::string name = facts.NameOf(die);
  return name.substr(0, std::min<std::size_t>(name.find('('), 255));
}

// GCC writes a clone (f.part.0, f.isra.0, f.constprop.0, f.cold) as a
// concrete instance of f at the clone's address: the ELF symbol there names
// the function, and is local or not. The clone's name is f's, or f's
// linkage name, followed by the marker.
struct CloneSymbol {
  std::string suffix;
  bool local = false;
};

std::optional<CloneSymbol> CloneAt(const DwarfFacts& facts, const DieFact& die,
                                   std::uint32_t entry) {
  std::set<std::string> own;
  const std::string name = facts.NameOf(die);
  own.insert(name);
  own.insert("_" + name);
  for (const char* attribute : {"DW_AT_linkage_name", "DW_AT_MIPS_linkage_name"}) {
    if (const DieFact* holder = facts.WithAttribute(die, attribute)) {
      own.insert(holder->Text(attribute));
    }
  }
  static const std::regex kMarker(R"(\.(part|isra|constprop)\.|\.cold)");
  std::optional<CloneSymbol> clone;
  for (const ElfFunctionSymbol& symbol : facts.elf_functions) {
    if (symbol.value != entry) continue;
    if (own.count(symbol.name) != 0) return std::nullopt;
    std::smatch marker;
    if (clone || !std::regex_search(symbol.name, marker, kMarker)) continue;
    const std::size_t at = static_cast<std::size_t>(marker.position(0));
    if (own.count(symbol.name.substr(0, at)) != 0) {
      clone = CloneSymbol{symbol.name.substr(at), symbol.local};
    }
  }
  return clone;
}

using Symbol = std::tuple<std::string, std::string, std::uint32_t>;  // ident, name, address

std::string SymbolText(const Symbol& symbol) {
  return std::get<0>(symbol) + " " + std::get<1>(symbol) + " at " + HexText(std::get<2>(symbol));
}

// A single expression that computes a value, in a GCC or LLVM unit: the
// address of DW_OP_addr, DW_OP_stack_value is the value of a reference,
// not the variable's place; the variable has none (NON), and the value is
// counted as one the formats cannot hold.
bool ComputedSingleValue(bool foreign, const Location& location) {
  return foreign && location.present && !location.is_list && location.ranges.size() == 1 &&
         Computed(location.ranges[0]);
}

bool AddressLocated(bool foreign, const Location& location, std::uint32_t& address) {
  if (!location.present || location.is_list || location.ranges.size() != 1) return false;
  if (ComputedSingleValue(foreign, location)) return false;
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
      const std::optional<CloneSymbol> clone =
          ForeignEntry(facts_, die) ? CloneAt(facts_, die, function.entry) : std::nullopt;
      if (clone) {
        expected_functions_.insert({clone->local ? "S_PROGRAM" : "PROGRAM",
                                    RecordName(facts_, die) + clone->suffix, function.entry});
        continue;
      }
      expected_functions_.insert(
          {function.external ? "PROGRAM" : "S_PROGRAM", RecordName(facts_, die), function.entry});
    }
    for (const auto& [offset, die] : facts_.dies) {
      if (die.tag != "DW_TAG_variable" && die.tag != "DW_TAG_formal_parameter") continue;
      if (!die.location.present || facts_.NameOf(die).empty()) continue;
      if (ArrayWithoutSize(facts_, die)) continue;  // the writer leaves such records out
      const bool foreign = ForeignEntry(facts_, die);
      std::uint32_t address = 0;
      if (AddressLocated(foreign, die.location, address)) {
        const bool external = facts_.WithAttribute(die, "DW_AT_external") != nullptr;
        expected_variables_.insert(
            {external ? "VARIABLE" : "LOCAL_S", RecordName(facts_, die), address});
        continue;
      }
      if (!foreign && !HasTypeDescription(facts_, die, foreign)) continue;
      const DieFact* function = facts_.EnclosingSubprogram(die);
      if (function == nullptr || !function->Has("DW_AT_low_pc")) {
        if (WithoutOperations(die.location) || ComputedSingleValue(foreign, die.location)) {
          expected_non_.insert(RecordName(facts_, die));
        }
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
        ComparePlaces(facts_, *locals[i].die, *locals[i].function, input_.machine, *records[i],
                      where, differences_);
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

}  // namespace quenmar::testing
