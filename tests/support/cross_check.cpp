/*
 * Tallies where the converter's outputs and an independent DWARF reading disagree. CrossCheck
 * merges the symbol, member and line comparisons and a count of facts the formats cannot hold into
 * one Differences, but a unit the decoder misreads decides first whether the symbol and member
 * comparisons run.
 */
#include "support/cross_check.h"

#include <sstream>

#include "dwarf/format/unit_dialect.h"

namespace quenmar::testing {
namespace {

// DWARF 2 sizes DW_FORM_ref_addr by the address size; the vendor compilers
// write 4 bytes where the address size is 2, so the decoder loses the
// entries of such units.
std::size_t UnitsTheDecoderMisreads(const DwarfFacts& facts, Differences& differences) {
  std::size_t misread = 0;
  for (const UnitFacts& unit : facts.units) {
    if (ForeignUnit(unit) || unit.version != 2 || unit.address_size != 2) continue;
    differences.Add("cannot_read.units", unit.name);
    ++misread;
  }
  return misread;
}

}  // namespace

void Differences::Add(const std::string& category, const std::string& example) {
  ++counts[category];
  std::vector<std::string>& shown = examples[category];
  // The count keeps growing after the third example, so ten calls give count 10 and three
  // examples.
  if (shown.size() < 3) shown.push_back(example);
}

void Differences::Merge(const Differences& other) {
  for (const auto& [category, count] : other.counts) counts[category] += count;
  for (const auto& [category, shown] : other.examples) {
    for (const std::string& example : shown) {
      // Counts add up in full while examples are only topped up: two held and three incoming leave
      // the two and the first incoming one.
      if (examples[category].size() < 3) examples[category].push_back(example);
    }
  }
}

bool ForeignUnit(const UnitFacts& unit) {
  return dwarf::IsForeignUnit(static_cast<std::uint32_t>(unit.version),
                              dwarf::IsForeignProducer(unit.producer));
}

std::string HexText(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

std::uint32_t RecordNumber(const ParsedRecord& record, const std::string& field) {
  // The cast keeps the low 32 bits, so -1 becomes 0xffffffff.
  return record.Has(field) ? static_cast<std::uint32_t>(record.Number(field)) : 0;
}

bool ForeignEntry(const DwarfFacts& facts, const DieFact& die) {
  const UnitFacts* unit = facts.UnitOf(die.offset);
  // An entry that no unit contains falls under the vendor rules.
  return unit != nullptr && ForeignUnit(*unit);
}

Differences CountFactsWithoutPlace(const DwarfFacts& facts) {
  Differences differences;
  for (const auto& [offset, die] : facts.dies) {
    if (die.tag == "DW_TAG_enumerator") differences.Add("cannot_hold.enumerators", facts.NameOf(die));
    // Enumerators are counted above this filter, so they come from vendor units too.
    if (!ForeignEntry(facts, die) || !die.location.present) continue;
    for (const LocationRange& range : die.location.ranges) {
      // Computed goes first: pieces that include DW_OP_stack_value count once, as a computed
      // value.
      if (Computed(range)) differences.Add("cannot_hold.computed_values", facts.NameOf(die));
      else if (Composite(range)) differences.Add("cannot_hold.pieces", facts.NameOf(die));
    }
  }
  for (const LineProgramFacts& program : facts.line_programs) {
    for (const LineRow& row : program.rows) {
      // Column 0 means no column is known, and an end row only marks the address past its
      // sequence.
      if (row.column != 0 && !row.end_sequence) {
        differences.Add("cannot_hold.columns", HexText(row.address));
      }
    }
  }
  return differences;
}


Differences CrossCheck(const CrossCheckInput& input) {
  Differences differences;
  // One misread unit skips both checks for the whole input, since its lost entries would make
  // correct records look unsupported.
  if (UnitsTheDecoderMisreads(input.facts, differences) == 0) {
    differences.Merge(CrossCheckSymbols(input));
    differences.Merge(CrossCheckMembers(input));
  }
  differences.Merge(CrossCheckLines(input));
  differences.Merge(CountFactsWithoutPlace(input.facts));
  return differences;
}

}  // namespace quenmar::testing
