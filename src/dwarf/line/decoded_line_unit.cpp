#include "dwarf/line/decoded_line_unit.h"

namespace quenmar::dwarf {

void UnitLineRecord::WriteInto(OutputFile& file) const {
  const std::string_view text(text_);
  std::size_t at = 0;
  for (const Row& row : rows_) {
    file.WriteCrLfText(text.substr(at, row.at - at));
    at = row.at;
    if (!file.drops_entry_rows()) file.WriteEntryRow(row.address, row.line);
  }
  file.WriteCrLfText(text.substr(at));
}

}  // namespace quenmar::dwarf
