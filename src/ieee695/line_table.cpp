#include "ieee695/line_table.h"

#include <algorithm>
#include <string>

#include "common/line_work_format.h"
#include "common/text_append.h"
#include "common/text_match.h"

namespace quenmar::ieee695 {

IeeeLineTable::IeeeLineTable() : slots_(kSlots) {}

void IeeeLineTable::Record(std::uint32_t line, std::uint32_t address) {
  if (line == 0 || line >= kSlots) return;  // line 0 would leave the slot empty anyway
  Slot& slot = slots_[line];
  if (slot.line == 0) used_.push_back(line);
  slot = {address, line};
}

void IeeeLineTable::WriteOut(RunContext& run, OutputFile& file, std::string_view unit_name) {
  run.WriteFormat(&file, "%s%s\n", kFileLineLead, std::string(BaseName(unit_name)).c_str());
  std::sort(used_.begin(), used_.end());
  for (const std::uint32_t line : used_) {
    const Slot& slot = slots_[line];
    run.CountLine();
    file.WriteCrLfText(LineEntryRow(slot.address, slot.line).view());
  }
  Clear();
}

void IeeeLineTable::Clear() {
  // Must run before used_ is emptied, as it names the slots to reset.
  for (const std::uint32_t line : used_) slots_[line] = {};
  used_.clear();
}

}  // namespace quenmar::ieee695
