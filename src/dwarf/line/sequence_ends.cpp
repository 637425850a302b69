#include "dwarf/line/sequence_ends.h"

#include <algorithm>

#include "dwarf/line/standard_machine.h"
#include "dwarf/line/standard_opcode.h"

namespace quenmar::dwarf {
namespace {

template <typename Matrix>
void RunProgram(const ByteReader& reader, const StandardLineHeader& header, Matrix& matrix) {
  StandardLineMachine<Matrix> machine(header, matrix);
  for (std::size_t pos = header.program_start; pos < header.unit_end;) {
    const LineOp op = DecodeStandardLineOp(reader, pos, header);
    machine.Apply(op);
    pos = op.next;
  }
}

struct EndScan {
  std::vector<std::uint32_t>& ends;
  void Row(const StandardRegisters&) {}
  void EndSequence(const StandardRegisters& regs) { ends.push_back(regs.address); }
  void FileChange(const StandardRegisters&) {}
  void DefineFile(const LineOp&) {}
};

}  // namespace

// Marks every end at a row's address that belongs to another sequence.
class SequenceRowScan {
 public:
  explicit SequenceRowScan(SequenceEnds& ends) : ends_(ends) {}
  void Row(const StandardRegisters& regs) {
    const auto below = [](const SequenceEnds::End& end, std::uint32_t address) {
      return end.address < address;
    };
    auto& by_address = ends_.by_address_;
    for (auto it = std::lower_bound(by_address.begin(), by_address.end(), regs.address, below);
         it != by_address.end() && it->address == regs.address; ++it) {
      const bool own = it->sequence == ends_.scanned_rows_of_ &&
                       ends_.scanned_rows_of_ < ends_.sequence_limit_;
      if (!own) ends_.meets_row_[it->sequence] = true;
    }
  }
  void EndSequence(const StandardRegisters&) { ++ends_.scanned_rows_of_; }
  void FileChange(const StandardRegisters&) {}
  void DefineFile(const LineOp&) {}

 private:
  SequenceEnds& ends_;
};

void SequenceEnds::Clear() {
  ends_.clear();
  program_limits_.clear();
  by_address_.clear();
  meets_row_.clear();
  scanned_rows_of_ = 0;
  sequence_limit_ = 0;
  programs_read_ = 0;
  next_ = 0;
}

void SequenceEnds::ScanEnds(const ByteReader& reader, const StandardLineHeader& header) {
  EndScan scan{ends_};
  RunProgram(reader, header, scan);
  program_limits_.push_back(static_cast<std::uint32_t>(ends_.size()));
}

void SequenceEnds::PrepareRows() {
  by_address_.clear();
  by_address_.reserve(ends_.size());
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    by_address_.push_back({ends_[i], static_cast<std::uint32_t>(i)});
  }
  std::sort(by_address_.begin(), by_address_.end(), [](const End& a, const End& b) {
    return a.address != b.address ? a.address < b.address : a.sequence < b.sequence;
  });
  meets_row_.assign(ends_.size(), false);
  scanned_rows_of_ = 0;
  programs_read_ = 0;
}

void SequenceEnds::ScanRows(const ByteReader& reader, const StandardLineHeader& header) {
  if (programs_read_ >= program_limits_.size()) return;
  sequence_limit_ = program_limits_[programs_read_++];
  SequenceRowScan scan(*this);
  RunProgram(reader, header, scan);
  scanned_rows_of_ = sequence_limit_;
}

bool SequenceEnds::NextMeetsAnotherRow() {
  const std::size_t sequence = next_++;
  return sequence < meets_row_.size() && meets_row_[sequence];
}

}  // namespace quenmar::dwarf
