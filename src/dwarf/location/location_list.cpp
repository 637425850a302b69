// Reading one .debug_loc location list of a vendor unit into the 48
// location rows of a symbol.
#include "dwarf/location/loc_section.h"
#include "dwarf/location/location.h"
#include "dwarf/location/location_rows.h"

namespace quenmar::dwarf {
namespace {

// The toolchains write one-byte expression lengths in DWARF 2 lists, except
// for RX, whose lists carry two-byte lengths like every DWARF 3 list.
unsigned ExpressionLengthSize(const DwarfRun& dwarf, std::uint32_t unit_version) {
  const bool two_bytes =
      TargetFor(dwarf.inputs.elf.header.e_machine) == TargetFamily::kRx || unit_version == 3;
  return two_bytes ? 2 : 1;
}

// One vendor list: section-relative positions. An operation that runs past
// its entry's length ends the entry, and the next entry follows that
// operation, as the vendor readers of these lists do.
class VendorListReader {
 public:
  VendorListReader(DwarfRun& dwarf, std::uint32_t unit_version, OutputFile* trace,
                   std::uint32_t base, FlocTable& table, const ByteReader& section)
      : rows_(dwarf, trace, table,
              OperationSet{dwarf.inputs.elf.dwarf.address_size,
                           TargetFor(dwarf.inputs.elf.header.e_machine)}),
        base_(base),
        section_(section),
        address_size_(dwarf.inputs.elf.dwarf.address_size),
        length_size_(ExpressionLengthSize(dwarf, unit_version)) {}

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
    ListEntryRange entry{offset};
    if (!section_.Contains(offset, 2 * std::size_t{address_size_})) {
      offset = section_.size();
      return false;
    }
    offset = section_.ReadField(entry.begin, offset, address_size_);
    offset = section_.ReadField(entry.end, offset, address_size_);
    if (entry.begin == 0 && entry.end == 0) return false;
    entry.begin += base_;
    entry.end += base_;
    if (!section_.Contains(offset, length_size_)) {
      offset = section_.size();
      return false;
    }
    std::uint32_t length = 0;
    offset = section_.ReadField(length, offset, length_size_);
    const LocationRows::Decoded decoded = rows_.DecodeExpression(section_, offset, length, entry);
    offset = decoded.next;
    return !decoded.cut;
  }

  LocationRows rows_;
  std::uint32_t base_;
  const ByteReader& section_;
  std::uint32_t address_size_;
  unsigned length_size_;
};

}  // namespace

std::size_t ReadLocationList(DwarfRun& dwarf, std::uint32_t unit_version, OutputFile* trace,
                             std::uint32_t base, FlocTable& table, std::size_t pos) {
  if (dwarf.run.options().no_locals != kOff) return pos;
  const LocSectionView section = RecordedLocSection(dwarf);
  // A position outside the recorded .debug_loc data reads nothing.
  if (pos < section.start || pos - section.start >= section.bytes.size()) return pos;
  VendorListReader reader(dwarf, unit_version, trace, base, table, section.bytes);
  return section.ImagePosition(reader.Read(pos - section.start));
}

}  // namespace quenmar::dwarf
