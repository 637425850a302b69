#pragma once
// Reads the record blocks of a symbol or member file back and checks their
// grammar: ": index[N]", the "+ field[value]" lines in the writer's order
// with their conditions (mebtop/mebend and struct_len with STRUCT, ele with
// ARRAY, bit_off/bit_size or one_byte/total_byte by BIT, the register lines
// and location rows together), and "=". Comment lines ("/") and the ELF
// symbol lines ("#") may stand between records.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenmar::testing {

/// One "floc[...]" line: its row number, range, register code and operands.
struct FlocRow {
  int number = 0;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t regcode = 0;
  long long regop1 = 0;
  long long regop2 = 0;
};

struct ParsedRecord {
  int index = 0;
  std::size_t line = 0;                       // line number of ": index[...]", from 1
  std::map<std::string, std::string> fields;  // "name" -> "counter"; rows not kept
  std::vector<std::string> kind_words;        // "STRUCT", "STRUCT2P", ...
  int floc_rows = 0;
  std::vector<FlocRow> floc;                  // the rows, in file order

  bool Has(const std::string& field) const { return fields.count(field) != 0; }
  bool HasKind(std::string_view word) const;
  /// A field read as a signed decimal or "0x" hexadecimal number.
  long long Number(const std::string& field) const;
};

struct RecordFile {
  std::vector<ParsedRecord> records;
  std::vector<std::string> errors;  // "line N: what is wrong"
};

/// Parses file bytes as the writer stores them (lines ended by CR LF).
RecordFile ParseRecordFile(std::string_view bytes);

}  // namespace quenmar::testing
