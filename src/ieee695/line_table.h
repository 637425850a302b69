#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/output_file.h"
#include "common/run_context.h"

namespace quenmar::ieee695 {

/// The addresses of one outermost line block, one slot per line number
/// 0 to 99,999; a slot with line number 0 is empty.
class IeeeLineTable {
 public:
  static constexpr std::uint32_t kSlots = 100000;

  IeeeLineTable();
  /// Sets the slot of `line` (a later address replaces an earlier one); line
  /// numbers of 100,000 and above are dropped.
  void Record(std::uint32_t line, std::uint32_t address);
  /// Writes "+****  " with the base name of `unit_name`, then one entry per
  /// filled slot in ascending line order (each counted), and clears the table.
  void WriteOut(RunContext& run, OutputFile& file, std::string_view unit_name);
  /// Empties the slots that were used.
  void Clear();

 private:
  struct Slot {
    std::uint32_t address = 0;
    std::uint32_t line = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> used_;  // line numbers whose slot was filled, in recording order
};

}  // namespace quenmar::ieee695
