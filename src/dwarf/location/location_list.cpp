// Reading one .debug_loc location list into the 48 location rows of a symbol.
#include <string>

#include "dwarf/location/loc_section.h"
#include "dwarf/location/location.h"

namespace quenmar::dwarf {
namespace {

// The toolchains write one-byte expression lengths in DWARF 2 lists, except
// for RX, whose lists carry two-byte lengths like every DWARF 3 list.
unsigned ExpressionLengthSize(const DwarfRun& dwarf) {
  const bool two_bytes = TargetFor(dwarf.elf.header.e_machine) == TargetFamily::kRx ||
                         dwarf.unit_version == 3;
  return two_bytes ? 2 : 1;
}

// One list being read: section-relative positions, rows running on across
// the entries of the list.
class LocationListReader {
 public:
  LocationListReader(DwarfRun& dwarf, OutputFile* trace, std::uint32_t base, FlocTable& table,
                     const ByteReader& section)
      : dwarf_(dwarf),
        trace_(trace),
        base_(base),
        table_(table),
        section_(section),
        address_size_(dwarf.elf.dwarf.address_size),
        length_size_(ExpressionLengthSize(dwarf)),
        target_(TargetFor(dwarf.elf.header.e_machine)) {}

  // Returns the offset after the end entry, or the section end when the list
  // is cut off by it.
  std::size_t Read(std::size_t offset) {
    while (ReadEntry(offset)) {
    }
    return offset;
  }

 private:
  // False once the list has ended (end entry or section end).
  bool ReadEntry(std::size_t& offset) {
    const std::size_t entry_offset = offset;
    if (!section_.Contains(offset, 2 * std::size_t{address_size_})) {
      offset = section_.size();
      return false;
    }
    std::uint32_t begin = 0, end = 0;
    offset = section_.ReadField(begin, offset, address_size_);
    offset = section_.ReadField(end, offset, address_size_);
    if (begin == 0 && end == 0) return false;
    begin += base_;
    end += base_;
    if (!section_.Contains(offset, length_size_)) {
      offset = section_.size();
      return false;
    }
    std::uint32_t length = 0;
    offset = section_.ReadField(length, offset, length_size_);
    return DecodeExpression(offset, length, entry_offset, begin, end);
  }

  // Decodes while the entry's length is not used up; an operation that runs
  // past it is the entry's last. False when the section ended first.
  bool DecodeExpression(std::size_t& offset, std::uint32_t length, std::size_t entry_offset,
                        std::uint32_t begin, std::uint32_t end) {
    std::int64_t remaining = length;
    std::uint32_t position = 0;
    while (remaining > 0) {
      if (offset >= section_.size()) {
        offset = section_.size();
        return false;
      }
      LocationOp op;
      const std::size_t next = DecodeLocationOp(section_, offset, address_size_, target_, op,
                                                    dwarf_.run.tracing() ? &text_ : nullptr);
      TraceOperation(position == 0, entry_offset, begin, end);
      StoreRow(position, begin, end, op);
      ++position;
      remaining -= static_cast<std::int64_t>(next - offset);
      offset = next;
    }
    return true;
  }

  void TraceOperation(bool first, std::size_t entry_offset, std::uint32_t begin,
                      std::uint32_t end) {
    if (first) {
      dwarf_.run.TraceFormat(trace_, "/[0x%04X] beginning[0x%08X] ending[0x%08X] %s\n",
                             static_cast<unsigned>(entry_offset), begin, end, text_.c_str());
    } else {
      dwarf_.run.TraceFormat(trace_, "/[------] beginning[----------] ending[----------] %s\n",
                             text_.c_str());
    }
  }

  // Operations other than the register, frame and piece forms leave their
  // op and operands zero in the row, so readers of the rows pass over them.
  void StoreRow(std::uint32_t position, std::uint32_t begin, std::uint32_t end,
                const LocationOp& op) {
    if (row_ >= kFlocRows) return;  // further operations are traced only
    table_[row_++] = {position, begin, end, op.op, op.operand1, op.operand2};
  }

  DwarfRun& dwarf_;
  OutputFile* trace_;
  std::uint32_t base_;
  FlocTable& table_;
  const ByteReader& section_;
  std::uint32_t address_size_;
  unsigned length_size_;
  TargetFamily target_;
  std::size_t row_ = 0;
  std::string text_;
};

}  // namespace

std::size_t ReadLocationList(DwarfRun& dwarf, OutputFile* trace, std::uint32_t base,
                             FlocTable& table, std::size_t pos) {
  if (dwarf.run.options().no_locals != kOff) return pos;
  const LocSectionView section = RecordedLocSection(dwarf);
  // A position outside the recorded .debug_loc data reads nothing.
  if (pos < section.start || pos - section.start >= section.bytes.size()) return pos;
  LocationListReader reader(dwarf, trace, base, table, section.bytes);
  return section.ImagePosition(reader.Read(pos - section.start));
}

}  // namespace quenmar::dwarf
