/*
 * Reduces a range list to one span: where its first non-empty range begins, and the lowest and
 * highest addresses covered. Version 5 lists are read entry by entry, each led by a kind byte;
 * earlier ones are plain pairs of addresses. Both readers keep a running base address that the
 * list itself can replace, and both pass their ranges to one accumulator.
 */
#include "dwarf/format/range_lists.h"

#include <algorithm>

#include "dwarf/format/dwarf_codes.h"

namespace quenmar::dwarf {
namespace {

// Only the first non-empty range sets first_begin; later ones just widen the span. 0x200-0x240
// followed by 0x100-0x120 gives first_begin 0x200, low 0x100, high 0x240.
void AddRange(RangeSpan& span, std::uint32_t begin, std::uint32_t end) {
  if (begin >= end) return;
  if (!span.found) {
    span = {true, begin, begin, end};
    return;
  }
  span.low = std::min(span.low, begin);
  span.high = std::max(span.high, end);
}

RangeSpan ReadRanges(const ForeignForms& forms, std::size_t pos, std::uint32_t base) {
  const ByteReader& bytes = forms.later.ranges.bytes;
  const unsigned size = forms.address_size;
  // All ones at the address width marks a pair that sets a new base. A two-byte value leaves the
  // upper half zero, so it is compared with 0xFFFF.
  const std::uint32_t base_marker = size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  RangeSpan span;
  while (bytes.Contains(pos, 2 * std::size_t{size})) {
    std::uint32_t begin = 0, end = 0;
    pos = bytes.ReadField(begin, pos, size);
    pos = bytes.ReadField(end, pos, size);
    // Tested on the raw values before the base is added, so an empty pair such as 0x10, 0x10 does
    // not end the list.
    if (begin == 0 && end == 0) break;
    if (begin == base_marker) {
      base = end;
    } else {
      AddRange(span, base + begin, base + end);
    }
  }
  return span;
}

class RangeListReader {
 public:
  RangeListReader(const ForeignForms& forms, std::uint32_t base)
      : forms_(forms), bytes_(forms.later.rnglists.bytes), base_(base) {}

  RangeSpan Read(std::size_t pos) {
    while (pos < bytes_.size()) {
      const std::uint8_t kind = bytes_.U8(pos++);
      // An unknown kind stops the list as the end marker does; ranges gathered up to there are
      // kept.
      if (kind == kRleEndOfList || !ReadEntry(kind, pos)) break;
    }
    return span_;
  }

 private:
  std::uint32_t Uleb(std::size_t& pos) {
    std::uint32_t value = 0;
    pos = bytes_.ReadULEB128(value, pos);
    return value;
  }
  std::uint32_t Address(std::size_t& pos) {
    std::uint32_t value = 0;
    pos = bytes_.ReadField(value, pos, forms_.address_size);
    return value;
  }
  std::uint32_t Indexed(std::size_t& pos) { return IndexedAddress(forms_, Uleb(pos)); }

  // False for an unknown kind, after which nothing can be read.
  bool ReadEntry(std::uint8_t kind, std::size_t& pos) {
    switch (kind) {
      case kRleBaseAddressx: base_ = Indexed(pos); return true;
      case kRleStartxEndx: {
        // Read in its own statement because both reads move pos, and C++ leaves the order of
        // evaluating call arguments open.
        const std::uint32_t begin = Indexed(pos);
        AddRange(span_, begin, Indexed(pos));
        return true;
      }
      case kRleStartxLength: {
        const std::uint32_t begin = Indexed(pos);
        AddRange(span_, begin, begin + Uleb(pos));
        return true;
      }
      case kRleOffsetPair: {
        // Both offsets count from the base in force at this entry: with base 0x1000, offsets 0x10
        // and 0x30 give 0x1010 to 0x1030.
        const std::uint32_t begin = base_ + Uleb(pos);
        AddRange(span_, begin, base_ + Uleb(pos));
        return true;
      }
      case kRleBaseAddress: base_ = Address(pos); return true;
      case kRleStartEnd: {
        const std::uint32_t begin = Address(pos);
        AddRange(span_, begin, Address(pos));
        return true;
      }
      case kRleStartLength: {
        const std::uint32_t begin = Address(pos);
        AddRange(span_, begin, begin + Uleb(pos));
        return true;
      }
      default: return false;
    }
  }

  const ForeignForms& forms_;
  const ByteReader& bytes_;
  std::uint32_t base_;
  RangeSpan span_;
};

}  // namespace

RangeSpan ReadRangeSpan(const ForeignForms& forms, std::uint32_t offset, std::uint32_t base) {
  if (forms.dialect.version >= 5) return RangeListReader(forms, base).Read(offset);
  return ReadRanges(forms, offset, base);
}

}  // namespace quenmar::dwarf
