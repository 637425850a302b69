#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/line/standard_header.h"

namespace quenmar::dwarf {

/// Which sequences of the programs read by DWARF's rules end where another
/// sequence has a row. GCC ends a function's sequence at the first address
/// of the next function, which has rows of its own (in the same program or
/// in another unit's: the line file merges them all), so the end row
/// written there would give that address the wrong line and file.
///
/// Sequences are counted in reading order over the programs scanned; the
/// scan reads each program twice (the end addresses, then the rows that
/// meet one), so it keeps one address per sequence, never every row.
class SequenceEnds {
 public:
  /// Forgets every scanned sequence and starts counting again.
  void Clear();
  /// The first reading of a program: its sequences' end addresses.
  void ScanEnds(const ByteReader& reader, const StandardLineHeader& header);
  /// Once every program's ends are known: the second reading, in the same
  /// order, marks the ends that meet a row of another sequence.
  void PrepareRows();
  void ScanRows(const ByteReader& reader, const StandardLineHeader& header);
  /// Whether the next sequence of the writing pass (counted in the same
  /// order) ends on another sequence's row; false past the scanned ones.
  bool NextMeetsAnotherRow();

  std::size_t size() const { return ends_.size(); }

 private:
  struct End {
    std::uint32_t address;
    std::uint32_t sequence;
  };
  friend class SequenceRowScan;

  std::vector<std::uint32_t> ends_;  // per sequence
  // Per program, the number of sequences ended up to its end: rows after a
  // program's last end of sequence belong to no sequence that ends.
  std::vector<std::uint32_t> program_limits_;
  std::vector<End> by_address_;  // ends ordered by address
  std::vector<bool> meets_row_;  // per sequence
  std::uint32_t scanned_rows_of_ = 0;  // the sequence the second reading is in
  std::uint32_t sequence_limit_ = 0;   // the limit of the program it reads
  std::size_t programs_read_ = 0;      // by the second reading
  std::size_t next_ = 0;               // the writing pass's next sequence
};

}  // namespace quenmar::dwarf
