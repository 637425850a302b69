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
/// Sequences are counted in reading order over the programs scanned; rows
/// after a program's last end of sequence belong to none. The first reading
/// keeps, per sequence, its end address and the lowest and highest address
/// of its rows: those two are rows, which settles the usual case (the next
/// function's first row). Only a sequence whose rows span another's end
/// address without a row known there has its program read a second time.
class SequenceEnds {
  struct Sequence;

 public:
  /// The sequences of one program after its first reading: programs can
  /// have it apart from one another, each added in reading order.
  using ProgramSequences = std::vector<Sequence>;

  /// Forgets every scanned sequence and starts counting again.
  void Clear();
  /// The first reading of a program.
  static ProgramSequences ReadProgramEnds(const ByteReader& reader,
                                          const StandardLineHeader& header);
  /// Counts the sequences of the next program read, after its first reading.
  void AddProgram(const ProgramSequences& sequences);
  /// Once every program had its first reading: what the row spans settle.
  void Resolve();
  /// The second reading, of every program in the same order (those that
  /// need none are stepped over unread).
  void ScanRows(const ByteReader& reader, const StandardLineHeader& header);
  /// Whether sequence `sequence` of the writing pass (counted in the same
  /// order) ends on another sequence's row; false past the scanned ones.
  bool MeetsAnotherRow(std::size_t sequence) const {
    return sequence < meets_row_.size() && meets_row_[sequence];
  }
  /// The number of the first sequence of the `program`-th program scanned
  /// (from 0): the sequences of the programs before it.
  std::size_t FirstSequenceOf(std::size_t program) const;

 private:
  friend class EndScan;
  friend class SequenceRowScan;

  static constexpr std::uint32_t kNoOwner = UINT32_MAX;

  struct Sequence {
    std::uint32_t end = 0;
    std::uint32_t lowest = UINT32_MAX;  // of its rows
    std::uint32_t highest = 0;
    bool has_rows = false;
  };
  /// The sequences that end at one address.
  struct EndGroup {
    std::uint32_t address = 0;
    std::uint32_t first = 0;  // in group_ends_
    std::uint32_t count = 0;
    std::uint32_t owner = kNoOwner;  // the first sequence seen with a row here
    bool all_meet = false;           // rows of two sequences seen here
  };

  /// Sequence `owner` has a row at `address`.
  void MarkRowAt(std::uint32_t address, std::uint32_t owner);
  bool SpansAnotherEnd(std::uint32_t sequence) const;

  std::vector<Sequence> sequences_;
  std::vector<std::uint32_t> program_limits_;  // sequences ended by each program's end
  std::vector<bool> program_rereads_;
  std::vector<std::uint32_t> group_ends_;  // sequence numbers ordered by end address
  std::vector<EndGroup> groups_;
  std::vector<bool> meets_row_;
  std::vector<bool> rereads_rows_;
  std::uint32_t rows_of_ = 0;  // the sequence the second reading is in
  std::size_t programs_reread_ = 0;
};

/// Where a writing pass stands in the sequences of SequenceEnds: each
/// program read by DWARF's rules moves it on by its sequences, so a program
/// decoded apart from the others starts at its own first sequence.
class SequenceCursor {
 public:
  SequenceCursor(const SequenceEnds& ends, std::size_t next) : ends_(&ends), next_(next) {}
  /// Whether the next sequence ends on another sequence's row.
  bool NextMeetsAnotherRow() { return ends_->MeetsAnotherRow(next_++); }
  std::size_t next() const { return next_; }

 private:
  const SequenceEnds* ends_;
  std::size_t next_;
};

}  // namespace quenmar::dwarf
