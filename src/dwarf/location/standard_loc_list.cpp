// The .debug_loc lists of units that GCC or LLVM wrote (DWARF 2 to 4), read
// as the standard defines them whatever the target and version.
#include "dwarf/location/foreign_lists.h"
#include "dwarf/location/location_rows.h"

namespace quenmar::dwarf {
namespace {

// The standard gives every list entry a two-byte expression length; the
// vendor toolchains' one-byte lengths of DWARF 2 do not apply here.
constexpr unsigned kExpressionLengthSize = 2;

class StandardListReader {
 public:
  StandardListReader(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                     std::uint32_t base, FlocTable& table, const ByteReader& section,
                     const CfaRules* frame)
      : rows_(dwarf, trace, table, OperationSetOf(dwarf, unit), frame),
        base_(base),
        section_(section),
        address_size_(dwarf.inputs.elf.dwarf.address_size) {}

  std::size_t Read(std::size_t offset) {
    while (ReadEntry(offset)) {
    }
    return offset;
  }

 private:
  // False once the list has ended (end entry, cut entry or section end).
  bool ReadEntry(std::size_t& offset) {
    ListEntryRange entry{offset};
    if (!section_.Contains(offset, 2 * std::size_t{address_size_})) {
      offset = section_.size();
      return false;
    }
    offset = section_.ReadField(entry.begin, offset, address_size_);
    offset = section_.ReadField(entry.end, offset, address_size_);
    if (entry.begin == 0 && entry.end == 0) return false;
    // A base-address selection entry: no expression, the end is the base
    // of the entries that follow.
    if (entry.begin == MaxAddress(address_size_)) {
      base_ = entry.end;
      return true;
    }
    entry.begin += base_;
    entry.end += base_;
    std::uint32_t length = 0;
    if (!section_.Contains(offset, kExpressionLengthSize)) {
      offset = section_.size();
      return false;
    }
    offset = section_.ReadField(length, offset, kExpressionLengthSize);
    return DecodeExpression(offset, length, entry);
  }

  // The expression is read as a cursor of its own, so that no operation
  // reads past it; the next entry follows its declared length. An
  // expression that the section does not hold whole ends the list unread.
  bool DecodeExpression(std::size_t& offset, std::uint32_t length, const ListEntryRange& entry) {
    if (!section_.Contains(offset, length)) {
      offset = section_.size();
      return false;
    }
    const ByteReader expression(section_.Bytes(offset, length), section_.byte_order_flag());
    rows_.DecodeExpression(expression, 0, length, entry);
    offset += length;
    return true;
  }

  LocationRows rows_;
  std::uint32_t base_;
  const ByteReader& section_;
  std::uint32_t address_size_;
};

}  // namespace

std::size_t ReadStandardLocList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                                std::uint32_t base, FlocTable& table, const ByteReader& section,
                                std::size_t offset, const CfaRules* frame) {
  StandardListReader reader(dwarf, unit, trace, base, table, section, frame);
  return reader.Read(offset);
}

}  // namespace quenmar::dwarf
