#pragma once
// Two-way comparison of the facts of an independent DWARF reading with the
// records and line entries the converter wrote for the same input. Every
// difference goes to a category ("functions.missing": a fact the outputs
// lack; "functions.unsupported": a record the facts do not support), with a
// few examples to show. Facts the viewer's formats cannot hold are counted
// under "cannot_hold.*".
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/converted_outputs.h"
#include "support/dwarf_facts.h"

namespace quenmar::testing {

struct Differences {
  std::map<std::string, std::size_t> counts;
  std::map<std::string, std::vector<std::string>> examples;  // the first few of each

  void Add(const std::string& category, const std::string& example);
  void Merge(const Differences& other);
};

/// The input's target, from e_machine: register-relative rows and the extra
/// vendor line rows depend on it.
struct CrossCheckInput {
  const DwarfFacts& facts;
  const ConvertedOutputs& outputs;
  std::uint16_t machine = 0;
};

/// Whether the compile unit is read by the standard's rules (GCC, LLVM).
bool ForeignUnit(const UnitFacts& unit);

Differences CrossCheckSymbols(const CrossCheckInput& input);  // functions, variables, locals, places
Differences CrossCheckMembers(const CrossCheckInput& input);  // members, kinds
Differences CrossCheckLines(const CrossCheckInput& input);    // line rows
/// Facts that the formats have no place for.
Differences CountFactsWithoutPlace(const DwarfFacts& facts);

/// Every category of the three checks and the count above.
Differences CrossCheck(const CrossCheckInput& input);

/// The kind words ("ARRAY", "POINTER", "STRUCT", "BIT") that the type chain
/// of `die` (a variable, parameter or member) stands for.
std::vector<std::string> ExpectedKindWords(const DwarfFacts& facts, const DieFact& die,
                                           bool foreign);

/// The structure, union or class the type chain of `die` ends in, or null.
const DieFact* StructureOf(const DwarfFacts& facts, const DieFact& die, bool foreign);

/// Whether the type chain of `die` gives a record a type name or a kind
/// word; the vendor rules write no local without either.
bool HasTypeDescription(const DwarfFacts& facts, const DieFact& die, bool foreign);

}  // namespace quenmar::testing
