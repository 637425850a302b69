/*
 * Finds the sequences whose end address is also a row of another sequence, in two readings that
 * share one decoding loop. ReadProgramEnds and AddProgram collect the end and row span of each
 * sequence, Resolve groups equal ends and marks those hit by a span's edges, and ScanRows decodes
 * again the programs whose edges were not enough. Both readings number sequences by position over
 * all programs, so AddProgram and ScanRows must see the programs in the same order, with Resolve
 * between them.
 */
#include "dwarf/line/sequence_ends.h"

#include <algorithm>

#include "dwarf/line/standard_machine.h"
#include "dwarf/line/standard_opcode.h"

namespace quenmar::dwarf {
namespace {

// Matrix is a template parameter so that each scan gets the machine's callbacks without virtual
// calls. A special opcode is a single byte, hence the step of one; other operations carry their
// own next offset.
template <typename Matrix>
void RunProgram(const ByteReader& reader, const StandardLineHeader& header, Matrix& matrix) {
  StandardLineMachine<Matrix> machine(header, matrix);
  for (std::size_t pos = header.program_start; pos < header.unit_end;) {
    const std::uint8_t opcode = reader.U8(pos);
    if (IsSpecialOpcode(opcode, header)) {
      machine.ApplySpecialOpcode(opcode);
      ++pos;
      continue;
    }
    const LineOp op = DecodeStandardLineOp(reader, pos, header);
    machine.Apply(op);
    pos = op.next;
  }
}

}  // namespace

// The first reading: each sequence's end address and the span of its rows.
class EndScan {
 public:
  explicit EndScan(SequenceEnds::ProgramSequences& sequences) : sequences_(sequences) {}
  void Row(const StandardRegisters& regs) {
    // The defaults, UINT32_MAX and 0, make the first row set both bounds.
    current_.lowest = std::min(current_.lowest, regs.address);
    current_.highest = std::max(current_.highest, regs.address);
    current_.has_rows = true;
  }
  // A sequence is stored here and nowhere else, so rows after the last end stay in current_ and
  // vanish with the scan.
  void EndSequence(const StandardRegisters& regs) {
    current_.end = regs.address;
    sequences_.push_back(current_);
    current_ = SequenceEnds::Sequence{};
  }
  void FileChange(const StandardRegisters&) {}
  void DefineFile(const LineOp&) {}

 private:
  SequenceEnds::ProgramSequences& sequences_;
  SequenceEnds::Sequence current_;
};

// The second reading: the rows of the sequences that need it.
class SequenceRowScan {
 public:
  SequenceRowScan(SequenceEnds& ends, std::uint32_t limit) : ends_(ends), limit_(limit) {}
  void Row(const StandardRegisters& regs) {
    const std::uint32_t sequence = ends_.rows_of_;
    // Rows after a program's last end carry the number equal to limit_, which is the next
    // program's first sequence; the bound keeps them from being credited to it.
    if (sequence < limit_ && ends_.rereads_rows_[sequence]) ends_.MarkRowAt(regs.address, sequence);
  }
  void EndSequence(const StandardRegisters&) { ++ends_.rows_of_; }
  void FileChange(const StandardRegisters&) {}
  void DefineFile(const LineOp&) {}

 private:
  SequenceEnds& ends_;
  std::uint32_t limit_;
};

void SequenceEnds::Clear() {
  sequences_.clear();
  program_limits_.clear();
  program_rereads_.clear();
  group_ends_.clear();
  groups_.clear();
  meets_row_.clear();
  rereads_rows_.clear();
  rows_of_ = 0;
  programs_reread_ = 0;
}

SequenceEnds::ProgramSequences SequenceEnds::ReadProgramEnds(const ByteReader& reader,
                                                             const StandardLineHeader& header) {
  ProgramSequences sequences;
  EndScan scan(sequences);
  RunProgram(reader, header, scan);
  return sequences;
}

void SequenceEnds::AddProgram(const ProgramSequences& sequences) {
  sequences_.insert(sequences_.end(), sequences.begin(), sequences.end());
  program_limits_.push_back(static_cast<std::uint32_t>(sequences_.size()));
}

// Each group is walked at most twice: once for its first owner, once when
// a second one is seen.
void SequenceEnds::MarkRowAt(std::uint32_t address, std::uint32_t owner) {
  const auto below = [](const EndGroup& group, std::uint32_t value) {
    return group.address < value;
  };
  const auto it = std::lower_bound(groups_.begin(), groups_.end(), address, below);
  // Nothing is left to mark when no sequence ends here, when two owners have already marked the
  // whole group, or when the same owner comes back.
  if (it == groups_.end() || it->address != address || it->all_meet || it->owner == owner) return;
  const bool second_owner = it->owner != kNoOwner;
  for (std::uint32_t i = it->first; i < it->first + it->count; ++i) {
    // A sequence's own row does not count against its own end. If sequences 2 and 5 end here, a
    // row of 5 marks just 2; a later row of 7 then marks both, since 5 now meets a foreign row.
    if (second_owner || group_ends_[i] != owner) meets_row_[group_ends_[i]] = true;
  }
  if (second_owner) {
    it->all_meet = true;
  } else {
    it->owner = owner;
  }
}

// Whether an end of another sequence lies strictly between the lowest and
// the highest address of the sequence's rows.
bool SequenceEnds::SpansAnotherEnd(std::uint32_t sequence) const {
  const Sequence& s = sequences_[sequence];
  // Addresses 0x10 and 0x11 have nothing strictly between them. The caller passes sequences with
  // rows, so highest is not below lowest and the subtraction cannot wrap.
  if (s.highest - s.lowest < 2) return false;
  const auto below = [](const EndGroup& group, std::uint32_t value) {
    return group.address < value;
  };
  const auto above = [](std::uint32_t value, const EndGroup& group) {
    return value < group.address;
  };
  const auto from = std::upper_bound(groups_.begin(), groups_.end(), s.lowest, above);
  const auto to = std::lower_bound(from, groups_.end(), s.highest, below);
  if (from == to) return false;
  // A sequence's own end may lie inside its span. It is discounted when it is the sole group there
  // and no other sequence shares it; a second group or a shared end still asks for a reread.
  const bool own_end_inside = s.lowest < s.end && s.end < s.highest;
  return !(own_end_inside && to - from == 1 && from->count == 1);
}

void SequenceEnds::Resolve() {
  const auto count = static_cast<std::uint32_t>(sequences_.size());
  group_ends_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) group_ends_[i] = i;
  std::stable_sort(group_ends_.begin(), group_ends_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return sequences_[a].end < sequences_[b].end;
  });
  groups_.clear();
  // Ends 0x20, 0x10, 0x20 sort to sequences 1, 0, 2 and give two groups: 0x10 with first 0 and
  // count 1, 0x20 with first 1 and count 2. The groups come out in ascending address order, which
  // the binary searches need.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t address = sequences_[group_ends_[i]].end;
    if (groups_.empty() || groups_.back().address != address) groups_.push_back({address, i, 0});
    ++groups_.back().count;
  }
  meets_row_.assign(count, false);
  rereads_rows_.assign(count, false);
  program_rereads_.assign(program_limits_.size(), false);
  // Limits are running totals, so a program without sequences repeats the one before: with limits
  // 2, 2, 5, sequence 2 belongs to program 2. The last limit equals the sequence count, which
  // stops the inner loop in range.
  std::size_t program = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    while (program_limits_[program] <= i) ++program;
    const Sequence& s = sequences_[i];
    if (!s.has_rows) continue;
    MarkRowAt(s.lowest, i);
    MarkRowAt(s.highest, i);
    if (SpansAnotherEnd(i)) {
      rereads_rows_[i] = true;
      program_rereads_[program] = true;
    }
  }
  rows_of_ = 0;
  programs_reread_ = 0;
}

void SequenceEnds::ScanRows(const ByteReader& reader, const StandardLineHeader& header) {
  if (programs_reread_ >= program_limits_.size()) return;
  const std::size_t program = programs_reread_++;
  const std::uint32_t limit = program_limits_[program];
  if (program_rereads_[program]) {
    SequenceRowScan scan(*this, limit);
    RunProgram(reader, header, scan);
  }
  // Set whether or not the program was decoded, so numbering stays aligned: with limits 3 and 5,
  // skipping the first program still starts the second at sequence 3.
  rows_of_ = limit;
}

// Past the programs scanned, past every sequence: none of those meets a row.
std::size_t SequenceEnds::FirstSequenceOf(std::size_t program) const {
  if (program == 0) return 0;
  if (program > program_limits_.size()) return sequences_.size();
  return program_limits_[program - 1];
}

}  // namespace quenmar::dwarf
