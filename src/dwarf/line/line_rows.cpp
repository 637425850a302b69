#include "dwarf/line/line_rows.h"

#include <algorithm>
#include <new>

#include "platform/large_block.h"

namespace quenmar::dwarf {

// A row that the read-back of the work file would drop is counted, not
// written: past the entry pools' end only the file lines still matter.
void WriteLineRow(RunContext& run, OutputFile& file, std::uint32_t address, std::uint32_t line) {
  if (!file.drops_entry_rows()) file.WriteEntryRow(address, line);
  run.CountLine();
}

LineRowTable::LineRowTable()
    : slots_(static_cast<Slot*>(platform::MapLargeBlock(kLineSlots * sizeof(Slot)))) {
  if (slots_ == nullptr) throw std::bad_alloc();
  further_.reserve(kMaxFurtherAddresses);
}

LineRowTable::~LineRowTable() { platform::UnmapLargeBlock(slots_, kLineSlots * sizeof(Slot)); }

void LineRowTable::Clear() {
  for (const std::uint32_t line : pending_lines_) slots_[line] = Slot{};
  for (const FurtherAddress& entry : further_) slots_[entry.chain_line] = Slot{};
  pending_lines_.clear();
  highest_pending_ = 0;
  further_.clear();
}

void LineRowTable::RecordLineRow(std::uint32_t line, std::uint32_t address) {
  if (line >= kLineSlots) return;
  Slot& slot = slots_[line];
  if (slot.line == 0) {
    if (line == 0) return;  // slot 0 is never pending, so its row is never written
    slot.address = address;
    slot.line = line;
    pending_lines_.push_back(line);
    highest_pending_ = std::max(highest_pending_, line);
    return;
  }
  if (slot.address == address) return;
  if (further_.size() >= kMaxFurtherAddresses) return;
  AppendFurther(line, address);
}

void LineRowTable::AppendFurther(std::uint32_t line, std::uint32_t address) {
  further_.push_back(FurtherAddress{address, line, line, kNoEntry});
  const auto entry = static_cast<std::uint32_t>(further_.size());
  Slot& slot = slots_[line];
  if (slot.last_further == kNoEntry) {
    slot.first_further = entry;
  } else {
    Further(slot.last_further).next = entry;
  }
  slot.last_further = entry;
}

void LineRowTable::AddEndRow(std::uint32_t address) {
  const std::uint32_t highest = pending_lines_.empty() ? 0 : highest_pending_;
  for (const std::uint32_t line : pending_lines_) {
    if (slots_[line].address == address) return;
  }
  const std::uint32_t end_line = highest + 1;
  if (end_line >= kLineSlots) return;
  slots_[end_line].address = address;
  slots_[end_line].line = end_line;
  pending_lines_.push_back(end_line);
  highest_pending_ = end_line;
}

void LineRowTable::FlushLineRows(RunContext& run, OutputFile& file) {
  // Rows that are only counted need no order: each pending line and each
  // further address is visited once either way.
  if (!file.drops_entry_rows()) std::sort(pending_lines_.begin(), pending_lines_.end());
  const bool inline_delete = run.options().inline_delete != kOff;
  for (const std::uint32_t line : pending_lines_) {
    Slot& slot = slots_[line];
    WriteLineRow(run, file, slot.address, slot.line);
    if (!inline_delete && slot.first_further != kNoEntry) WriteFurther(run, file, slot);
    slot.address = 0;
    slot.line = 0;
  }
  pending_lines_.clear();
  highest_pending_ = 0;
}

// A further address equal to the slot's own stays in the chain for a later
// flush, as do all of them with -i (which never writes them).
void LineRowTable::WriteFurther(RunContext& run, OutputFile& file, Slot& slot) {
  std::uint32_t kept_first = kNoEntry, kept_last = kNoEntry;
  for (std::uint32_t i = slot.first_further; i != kNoEntry;) {
    FurtherAddress& entry = Further(i);
    const std::uint32_t next = entry.next;
    entry.next = kNoEntry;
    if (entry.line == slot.line && entry.address != slot.address) {
      WriteLineRow(run, file, entry.address, entry.line);
      entry.address = 0;
      entry.line = 0;
    } else {
      if (kept_last == kNoEntry) kept_first = i; else Further(kept_last).next = i;
      kept_last = i;
    }
    i = next;
  }
  slot.first_further = kept_first;
  slot.last_further = kept_last;
}

}  // namespace quenmar::dwarf
