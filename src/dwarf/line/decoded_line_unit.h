#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/output_file.h"
#include "common/read_back_sink.h"
#include "dwarf/line/line_files.h"

namespace quenmar::dwarf {

/// One unit's share of the line work file, written apart from the pass's
/// own file: its bytes, CR LF line ends included, and its entry rows by
/// their numbers, each at the place in the bytes where it was written.
class UnitLineRecord final : public ReadBackSink {
 public:
  /// `drops`, when given, says that the pass's own file drops entry rows by
  /// now; the rows of a unit still to be written there would be dropped too.
  explicit UnitLineRecord(const std::atomic<bool>* drops = nullptr) : drops_(drops) {}

  void Take(std::string_view bytes) override { text_.append(bytes); }
  bool DropsEntryRows() const override {
    return drops_ != nullptr && drops_->load(std::memory_order_relaxed);
  }
  bool TakeEntryRow(std::uint32_t address, std::uint32_t line) override {
    rows_.push_back(Row{text_.size(), address, line});
    return true;
  }
  /// Forgets the unit; the buffers keep their memory for the next one.
  void Clear() {
    text_.clear();
    rows_.clear();
  }
  /// Writes the bytes and rows into `file` as the unit's reading would have
  /// written them there: a row only while `file` still takes rows.
  void WriteInto(OutputFile& file) const;

 private:
  struct Row {
    std::size_t at = 0;  // in text_
    std::uint32_t address = 0;
    std::uint32_t line = 0;
  };

  const std::atomic<bool>* drops_;
  std::string text_;
  std::vector<Row> rows_;
};

/// A unit decoded by a reader thread, waiting for the pass to take it in
/// unit order: what it wrote and what it leaves for the units after it.
struct DecodedLineUnit {
  explicit DecodedLineUnit(const std::atomic<bool>* drops = nullptr) : record(drops) {}

  std::size_t start = 0;  // where the unit was read
  std::size_t stop = 0;   // where its program's decoding stopped
  /// The cursor in the sequence ends before and after the unit.
  std::size_t first_sequence = 0;
  std::size_t next_sequence = 0;
  std::uint32_t lines = 0;  // rows counted
  UnitLineRecord record;
  IncludeFileLog includes;
  std::string messages;
};

}  // namespace quenmar::dwarf
