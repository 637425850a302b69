// The location lists of DWARF 5 units (.debug_loclists): entries tagged by
// their DW_LLE kind, ULEB128 expression lengths, addresses given in place
// or by index into the unit's .debug_addr table.
#include <algorithm>

#include "dwarf/location/foreign_lists.h"
#include "dwarf/location/location_rows.h"

namespace quenmar::dwarf {
namespace {

enum ListEntryKind : std::uint8_t {
  kLleEndOfList = 0x00,
  kLleBaseAddressx = 0x01,
  kLleStartxEndx = 0x02,
  kLleStartxLength = 0x03,
  kLleOffsetPair = 0x04,
  kLleDefaultLocation = 0x05,
  kLleBaseAddress = 0x06,
  kLleStartEnd = 0x07,
  kLleStartLength = 0x08,
  // GCC's location views: a pair of view numbers ahead of the entry they
  // belong to, with no expression of its own.
  kLleGnuViewPair = 0x09,
};

// An address read in place or looked up by index. `known` is false when an
// index lies outside .debug_addr: nothing is made up for it.
struct ListAddress {
  std::uint32_t value = 0;
  bool known = true;
};

class LocListsReader {
 public:
  LocListsReader(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                 std::uint32_t base, FlocTable& table, const ByteReader& section,
                 const CfaRules* frame)
      : ops_(OperationSetOf(dwarf, unit)),
        rows_(dwarf, trace, table, ops_, frame),
        section_(section),
        base_{base} {}

  std::size_t Read(std::size_t offset) {
    while (offset < section_.size() && ReadEntry(offset)) {
    }
    return std::min(offset, section_.size());
  }

 private:
  // False once the list has ended: its end entry, an entry kind that gives
  // no way to step over it, or the section end.
  bool ReadEntry(std::size_t& offset) {
    ListEntryRange entry{offset};
    const std::uint8_t kind = section_.U8(offset++);
    ListAddress begin, end;
    switch (kind) {
      case kLleEndOfList:
        return false;
      case kLleBaseAddressx:
        base_ = Indexed(offset);
        return true;
      case kLleBaseAddress:
        base_ = InPlace(offset);
        return true;
      case kLleGnuViewPair:
        Uleb(offset);
        Uleb(offset);
        return true;
      case kLleStartxEndx:
        begin = Indexed(offset);
        end = Indexed(offset);
        break;
      case kLleStartxLength:
        begin = Indexed(offset);
        end = Plus(begin, Uleb(offset));
        break;
      case kLleOffsetPair:
        begin = Plus(base_, Uleb(offset));
        end = Plus(base_, Uleb(offset));
        break;
      case kLleDefaultLocation:
        // Where no bounded entry applies: the whole address space.
        end.value = MaxAddress(ops_.address_size);
        break;
      case kLleStartEnd:
        begin = InPlace(offset);
        end = InPlace(offset);
        break;
      case kLleStartLength:
        begin = InPlace(offset);
        end = Plus(begin, Uleb(offset));
        break;
      default:
        return false;
    }
    entry.begin = begin.value;
    entry.end = end.value;
    return Expression(offset, entry, begin.known && end.known);
  }

  // The counted expression of a bounded or default entry. An entry whose
  // addresses are not known (an index outside .debug_addr, an offset from
  // an unknown base) is stepped over without rows; an expression that the
  // section does not hold whole ends the list unread.
  bool Expression(std::size_t& offset, const ListEntryRange& entry, bool range_known) {
    const std::uint32_t length = Uleb(offset);
    if (!section_.Contains(offset, length)) {
      offset = section_.size();
      return false;
    }
    if (range_known) {
      const ByteReader expression(section_.Bytes(offset, length), section_.byte_order_flag());
      rows_.DecodeExpression(expression, 0, length, entry);
    }
    offset += length;
    return true;
  }

  std::uint32_t Uleb(std::size_t& offset) const {
    std::uint32_t value = 0;
    offset = section_.ReadULEB128(value, offset);
    return value;
  }

  ListAddress InPlace(std::size_t& offset) const {
    ListAddress address;
    offset = section_.ReadField(address.value, offset, ops_.address_size);
    return address;
  }

  ListAddress Indexed(std::size_t& offset) const {
    ListAddress address;
    address.known = ops_.addresses.Read(Uleb(offset), address.value);
    return address;
  }

  static ListAddress Plus(const ListAddress& from, std::uint32_t length) {
    return {from.value + length, from.known};
  }

  OperationSet ops_;
  LocationRows rows_;
  const ByteReader& section_;
  ListAddress base_;
};

}  // namespace

std::size_t ReadLocLists(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                         std::uint32_t base, FlocTable& table, const ByteReader& section,
                         std::size_t offset, const CfaRules* frame) {
  LocListsReader reader(dwarf, unit, trace, base, table, section, frame);
  return reader.Read(offset);
}

}  // namespace quenmar::dwarf
