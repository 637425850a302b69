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
/// "0x1f".
std::string HexText(std::uint64_t value);
/// A record field read as a number; 0 when the record has no such field.
std::uint32_t RecordNumber(const ParsedRecord& record, const std::string& field);

/// Whether the entry belongs to such a unit.
bool ForeignEntry(const DwarfFacts& facts, const DieFact& die);

/// A location that holds a value, not a place (DW_OP_stack_value, an entry
/// value, an implicit value or pointer).
bool Computed(const LocationRange& range);
/// A location in pieces.
bool Composite(const LocationRange& range);

/// Compares the places a local's record gives (its location rows, or its
/// register fields over its range) with those of the facts, both ways:
/// places.missing, places.unsupported, places.range_differs, and the
/// cannot_hold and undecoded counts of the local's location.
void ComparePlaces(const DwarfFacts& facts, const DieFact& variable, const DieFact& function,
                   std::uint16_t machine, const ParsedRecord& record, const std::string& where,
                   Differences& differences);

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
