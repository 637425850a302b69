// Line rows, both ways: every statement row of the program (line 1 to
// 99,999) is an entry of the line file under its file, and every entry is a
// row of the program. Line programs of the vendor compilers keep their own
// rules: rows are attributed to the unit's source file and only that file's
// rows are demanded; outside RX a special opcode also records its line at
// the address before its advance, and DW_LNS_advance_line right after
// DW_LNE_set_address or an end of sequence records its line at that
// address; a sequence's end becomes an entry at its end address, one line
// below the highest line since the last end of sequence or file change
// (none when a row since then holds that address). In programs read by the
// standard's rules an end entry may have any line, but only where no other
// row of the program has that address.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "dwarf/line/line_files.h"
#include "dwarf/line/line_pass.h"
#include "elf/elf_file.h"
#include "support/cross_check.h"

namespace quenmar::testing {
namespace {

using Entry = std::tuple<std::string, std::uint32_t, std::uint32_t>;  // file, address, line

std::string EntryText(const Entry& entry) {
  std::ostringstream text;
  text << std::get<0>(entry) << " 0x" << std::hex << std::get<1>(entry) << std::dec << " line "
       << std::get<2>(entry);
  return text.str();
}

// Whether a program is decoded by DWARF's rules, by the converter's own
// dialect rule for line programs, given the programs the facts' GCC and
// LLVM units name.
bool StandardProgram(const DwarfFacts& facts, const LineProgramFacts& program) {
  dwarf::LineInput input;
  for (const UnitFacts& unit : facts.units) {
    if (unit.stmt_list && ForeignUnit(unit)) {
      input.foreign_programs.push_back(static_cast<std::uint32_t>(*unit.stmt_list));
    }
  }
  std::sort(input.foreign_programs.begin(), input.foreign_programs.end());
  return dwarf::DecodedAsStandard(input, static_cast<std::uint32_t>(program.version),
                                  static_cast<std::size_t>(program.offset));
}

std::string SourceFileName(const LineProgramFacts& program) {
  for (const std::string& name : program.file_names) {
    if (dwarf::HasSourceExtension(name)) return name;
  }
  return "";
}

struct LineFacts {
  std::set<Entry> required;
  std::set<Entry> explained;
  std::set<std::pair<std::string, std::uint32_t>> end_entries;  // any line
  std::set<std::pair<std::string, std::uint32_t>> ends_on_rows;  // end rows the rules forbid
};

class ProgramReader {
 public:
  ProgramReader(const DwarfFacts& facts, bool rx, LineFacts& out) : facts_(facts), rx_(rx), out_(out) {
    for (const LineProgramFacts& program : facts.line_programs) {
      for (const LineRow& row : program.rows) {
        if (!row.end_sequence) row_addresses_.insert(row.address);
      }
    }
  }

  void Read(const LineProgramFacts& program) {
    const bool standard = StandardProgram(facts_, program);
    const std::string source = SourceFileName(program);
    const std::size_t source_number =
        source.empty() ? 0 : FileNumber(program, source);
    std::set<std::uint32_t> sequence_addresses;
    std::set<std::size_t> file_changes;  // rows before which DW_LNS_set_file stands
    for (const LineOpcode& op : program.opcodes) {
      if (op.code == 4) file_changes.insert(op.rows_before);
    }
    std::set<std::uint32_t> pending_addresses;
    std::uint32_t pending_line = 0;  // the highest line since the last flush
    for (std::size_t i = 0; i < program.rows.size(); ++i) {
      const LineRow& row = program.rows[i];
      const std::string file = standard ? row.file_name : source;
      if (file_changes.count(i) != 0) {
        pending_addresses.clear();
        pending_line = 0;
      }
      if (row.end_sequence) {
        const bool own_row = sequence_addresses.count(row.address) != 0;
        if (standard && !own_row && row_addresses_.count(row.address) != 0) {
          out_.ends_on_rows.insert({file, row.address});
        } else if (standard) {
          out_.end_entries.insert({file, row.address});
        } else if (pending_addresses.count(row.address) == 0 && pending_line < 99999) {
          // The vendor end row: one line below the highest pending line.
          out_.explained.insert({file, row.address, pending_line + 1});
        }
        sequence_addresses.clear();
        pending_addresses.clear();
        pending_line = 0;
        continue;
      }
      sequence_addresses.insert(row.address);
      if (row.line >= 1 && row.line <= 99999) {
        pending_line = std::max(pending_line, row.line);
        pending_addresses.insert(row.address);
        if (!rx_ && row.special_advance > 0) pending_addresses.insert(row.address - row.special_advance);
      }
      out_.explained.insert({file, row.address, row.line});
      if (!standard && !rx_ && row.special_advance > 0) {
        out_.explained.insert({file, row.address - row.special_advance, row.line});
      }
      if (row.line < 1 || row.line > 99999 || !row.is_stmt) continue;
      if (!standard && row.file != source_number) continue;
      out_.required.insert({file, row.address, row.line});
    }
    if (!standard && !rx_) ExplainAdvanceAfterAddress(program, source);
  }

 private:
  static std::size_t FileNumber(const LineProgramFacts& program, const std::string& name) {
    const std::size_t first = program.version >= 5 ? 0 : 1;
    for (std::size_t i = 0; i < program.file_names.size(); ++i) {
      if (program.file_names[i] == name) return i + first;
    }
    return 0;
  }

  // DW_LNS_advance_line right after DW_LNE_set_address or an end of
  // sequence: its line (the decoder shows the new line) at that address.
  void ExplainAdvanceAfterAddress(const LineProgramFacts& program, const std::string& file) {
    bool known = false;
    std::uint32_t address = 0;
    for (std::size_t i = 0; i < program.opcodes.size(); ++i) {
      const LineOpcode& op = program.opcodes[i];
      if (op.code == 0 && op.text.starts_with("DW_LNE_set_address")) {
        address = static_cast<std::uint32_t>(
            std::stoul(op.text.substr(op.text.find('(') + 1), nullptr, 16));
        known = true;
      } else if (op.code == 0 && op.text.starts_with("DW_LNE_end_sequence") &&
                 op.rows_before < program.rows.size()) {
        address = program.rows[op.rows_before].address;
        known = true;
      } else if (op.code == 3 && op.text.starts_with("DW_LNS_advance_line") && known &&
                 i > 0 && program.opcodes[i - 1].code == 0) {
        const auto line = std::stol(op.text.substr(op.text.find('(') + 1));
        out_.explained.insert({file, address, static_cast<std::uint32_t>(line)});
      } else if (op.code == 0) {
        known = false;
      }
    }
  }

  const DwarfFacts& facts_;
  bool rx_;
  LineFacts& out_;
  std::set<std::uint32_t> row_addresses_;
};

}  // namespace

Differences CrossCheckLines(const CrossCheckInput& input) {
  LineFacts facts;
  ProgramReader reader(input.facts, input.machine == elf::kMachineRx, facts);
  for (const LineProgramFacts& program : input.facts.line_programs) reader.Read(program);
  Differences differences;
  std::set<Entry> written;
  for (const LineFileEntry& entry : input.outputs.lines) {
    written.insert({entry.file, entry.address, entry.line});
  }
  for (const Entry& row : facts.required) {
    if (written.count(row) == 0) differences.Add("lines.missing", EntryText(row));
  }
  for (const Entry& entry : written) {
    if (facts.explained.count(entry) != 0) continue;
    const std::pair<std::string, std::uint32_t> at{std::get<0>(entry), std::get<1>(entry)};
    if (facts.end_entries.count(at) != 0) continue;
    differences.Add(facts.ends_on_rows.count(at) != 0 ? "lines.end_row_on_other_row"
                                                       : "lines.unsupported",
                    EntryText(entry));
  }
  return differences;
}

}  // namespace quenmar::testing
