#pragma once
#include <cstdint>
#include <vector>

#include "common/output_file.h"
#include "common/run_context.h"

namespace quenmar::dwarf {

/// Line numbers 0..99999 have a slot; rows of other lines are dropped.
inline constexpr std::uint32_t kLineSlots = 100000;
/// Further addresses of lines whose slot is taken, per unit.
inline constexpr std::uint32_t kMaxFurtherAddresses = 10000;

/// The rows of one unit that wait to be written into the line work file.
///
/// The viewer wants the rows of a sequence in ascending line order, each
/// line's first address before its further ones. Rows therefore wait in a
/// table indexed by line number (the primary slots) plus a list of further
/// addresses. Only the lines actually pending are tracked, so a flush, the
/// pending check and the end row cost what the unit recorded, never a pass
/// over all 100,000 slots; the slots are allocated once per pass, as zero
/// memory from the system, so that only the pages of the lines used are
/// ever touched (a pass on several threads has a table per thread).
class LineRowTable {
 public:
  LineRowTable();
  ~LineRowTable();
  LineRowTable(const LineRowTable&) = delete;
  LineRowTable& operator=(const LineRowTable&) = delete;

  /// Forgets every row and every further address (the start of a unit).
  void Clear();
  /// Keeps the row (line, address): in the line's slot when that is free,
  /// else as a further address when the slot holds another address and fewer
  /// than 10,000 further addresses were kept in this unit. Lines above 99999
  /// (negative lines taken as unsigned included) are dropped; a row for line
  /// 0 never becomes pending.
  void RecordLineRow(std::uint32_t line, std::uint32_t address);
  /// The end address of a sequence becomes a row one line below the highest
  /// pending line (line 1 when nothing is pending), unless a pending row
  /// already holds that address.
  void AddEndRow(std::uint32_t address);
  /// Writes "+0x%08lX % 5lu" for every pending line in ascending order, then
  /// (unless -i) that line's further addresses in the order they came, counts
  /// each written row, and frees the slots.
  void FlushLineRows(RunContext& run, OutputFile& file);

  bool AnyPending() const { return !pending_lines_.empty(); }
  std::uint32_t further_count() const { return static_cast<std::uint32_t>(further_.size()); }

 private:
  // Further addresses are named by their place in further_ plus one, so
  // that a slot of zero bytes is a free slot with no chain.
  static constexpr std::uint32_t kNoEntry = 0;

  struct Slot {
    std::uint32_t address = 0;
    std::uint32_t line = 0;  // 0: not pending
    std::uint32_t first_further = kNoEntry;
    std::uint32_t last_further = kNoEntry;
  };
  struct FurtherAddress {
    std::uint32_t address = 0;
    std::uint32_t line = 0;        // 0 once written
    std::uint32_t chain_line = 0;  // the slot whose chain holds this entry
    std::uint32_t next = kNoEntry;
  };

  void AppendFurther(std::uint32_t line, std::uint32_t address);
  void WriteFurther(RunContext& run, OutputFile& file, Slot& slot);
  FurtherAddress& Further(std::uint32_t entry) { return further_[entry - 1]; }

  Slot* slots_;  // kLineSlots of them
  std::vector<std::uint32_t> pending_lines_;  // in the order they became pending
  std::uint32_t highest_pending_ = 0;
  // Entries are never reused within a unit: the 10,000 count includes those
  // already written, as the capacity of the further-address list demands.
  std::vector<FurtherAddress> further_;
};

/// Writes one row of the line work file and counts it; a work file read
/// back in the same run gets no row once it drops them.
void WriteLineRow(RunContext& run, OutputFile& file, std::uint32_t address, std::uint32_t line);

}  // namespace quenmar::dwarf
