#pragma once
// An independent reading of an ELF file's DWARF: llvm-dwarfdump's text
// (-v --debug-info --debug-line --debug-addr --debug-frame), parsed into
// plain facts that the cross-checks compare with the converter's outputs.
// Nothing here knows the viewer's formats or the converter's rules.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenmar::testing {

/// One operation of a location expression as the decoder names it:
/// "DW_OP_breg4" with its operands as written ("-20").
struct LocationOperation {
  std::string name;
  std::vector<std::string> operands;
};

/// A location expression, or one entry of a location list (with its range).
struct LocationRange {
  bool has_range = false;  // false: a single expression, valid in its scope
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::vector<LocationOperation> operations;
};

struct Location {
  bool present = false;   // the entry has DW_AT_location
  bool is_list = false;   // a location list (its entries are the ranges)
  bool decoded = true;    // false: the decoder could not read the list
  bool one_byte_lengths = false;  // read as a vendor SH/H8 list (vendor_location_lists.h)
  std::vector<LocationRange> ranges;
};

/// A debugging information entry, kept with the attributes the checks use.
struct DieFact {
  std::uint64_t offset = 0;
  std::string tag;  // "DW_TAG_member"
  std::uint64_t parent = 0;
  std::vector<std::uint64_t> children;
  std::map<std::string, std::string> values;  // attribute -> value text as dumped
  std::map<std::string, std::string> forms;   // attribute -> "DW_FORM_data4"
  std::map<std::string, std::uint64_t> refs;  // attribute -> referenced offset
  Location location;
  Location frame_base;  // a subprogram's DW_AT_frame_base (a list's entries are not kept)
  /// The [begin, end) ranges of DW_AT_ranges, as the decoder resolved them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;

  bool Has(const std::string& attribute) const { return values.count(attribute) != 0; }
  std::optional<std::uint64_t> Number(const std::string& attribute) const;
  std::string Text(const std::string& attribute) const;  // a string value, unquoted
};

/// One row of a line program's matrix.
struct LineRow {
  std::uint32_t address = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t file = 0;  // the file register
  std::string file_name;   // that file's name in the unit's table
  bool is_stmt = false;
  bool end_sequence = false;
  std::uint32_t special_advance = 0;  // the address advance of the special opcode that made it
};

/// An opcode of a line program as decoded, in program order.
struct LineOpcode {
  std::uint8_t code = 0;
  std::string text;  // "DW_LNS_advance_line (48)", "DW_LNE_set_address (0x...)"
  std::size_t rows_before = 0;  // rows of the unit before this opcode
};

struct LineProgramFacts {
  std::uint64_t offset = 0;  // in .debug_line
  int version = 0;
  int line_base = 0;
  int line_range = 0;
  int opcode_base = 0;
  std::vector<std::string> file_names;  // in table order
  std::vector<LineRow> rows;
  std::vector<LineOpcode> opcodes;
};

struct UnitFacts {
  std::uint64_t offset = 0;  // of the compile-unit entry
  int version = 0;
  int address_size = 0;
  std::string name;
  std::string producer;
  std::optional<std::uint64_t> stmt_list;
};

/// The CFA rule of one row of a frame description: CFA = register + offset.
struct CfaRow {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  int register_number = -1;  // -1: a rule the decoder did not show as register + offset
  long long offset = 0;
};

struct FunctionFact {
  std::uint64_t die = 0;
  std::uint64_t unit = 0;
  std::string name;            // from the entry or its declaration
  std::string qualified_name;  // namespaces and classes around the declaration, "::"-joined
  std::uint32_t entry = 0;     // DW_AT_low_pc
  std::uint32_t end = 0;       // DW_AT_high_pc as an address
  bool external = false;
};

/// A FUNC entry of the ELF symbol table (readelf, not the DWARF decoder).
struct ElfFunctionSymbol {
  std::string name;  // as the table holds it, any leading underscore kept
  std::uint32_t value = 0;
  bool local = false;
};

struct DwarfFacts {
  std::string machine;  // the decoder's "file format" word, e.g. "elf32-sh"
  std::string error;    // set when the decoder could not be run
  std::map<std::uint64_t, DieFact> dies;
  std::vector<std::uint64_t> file_order;     // every entry, null entries included, as stored
  std::set<std::uint64_t> null_entries;
  std::map<std::uint64_t, std::size_t> file_position;  // entry offset -> index in file_order
  std::vector<UnitFacts> units;
  std::vector<LineProgramFacts> line_programs;
  std::vector<FunctionFact> functions;  // subprograms with code (an entry address)
  std::vector<CfaRow> cfa_rows;
  /// Filled by the reader of the ELF symbols when a check needs them.
  std::vector<ElfFunctionSymbol> elf_functions;

  const DieFact* Find(std::uint64_t offset) const;
  /// The compile unit that holds the entry.
  const UnitFacts* UnitOf(std::uint64_t die) const;
  /// An attribute of the entry or of the entry named by its
  /// DW_AT_specification or DW_AT_abstract_origin.
  const DieFact* WithAttribute(const DieFact& die, const std::string& attribute) const;
  /// The entry's name, from itself or its declaration; "" when it has none.
  std::string NameOf(const DieFact& die) const;
  /// Namespaces, classes and structures around the entry's declaration,
  /// outermost first, joined by "::" with the name.
  std::string QualifiedNameOf(const DieFact& die) const;
  /// The nearest enclosing subprogram entry, or null.
  const DieFact* EnclosingSubprogram(const DieFact& die) const;
  /// The CFA rules that cover [begin, end).
  std::vector<CfaRow> CfaRules(std::uint32_t begin, std::uint32_t end) const;
};

/// Reads `path` with `dumper` (llvm-dwarfdump), in one run of the decoder.
DwarfFacts ReadDwarfFacts(const std::string& dumper, const std::string& path);

/// Parses the decoder's text (exposed for the parser's own tests).
DwarfFacts ParseDwarfDump(const std::string& text);

}  // namespace quenmar::testing
