#include "dwarf/format/last_unit_version.h"

#include <cstddef>

#include "dwarf/format/unit_header.h"

namespace quenmar::dwarf {

std::uint32_t LastUnitVersion(const ByteReader& reader, const elf::ElfFile& elf) {
  std::uint32_t version = elf.dwarf.first_unit_version;
  const elf::SectionHeader* section = elf.Section(elf.dwarf.debug_info);
  if (section == nullptr || section->sh_offset == 0) return version;
  const std::size_t end = reader.ClampEnd(section->sh_offset, section->sh_size);
  // The walk reads no abbreviations without .debug_abbrev and ends after the
  // first unit's header.
  const bool walk_goes_on = elf.Section(elf.dwarf.debug_abbrev) != nullptr;
  // Every step advances by at least the 4 bytes of unit_length, so the
  // chain ends even where the lengths are nonsense.
  for (std::size_t pos = section->sh_offset; pos < end;) {
    const UnitHeader header = ReadUnitHeaderAt(reader, pos, end);
    version = header.version;
    if (!walk_goes_on) break;
    pos = header.next;
  }
  return version;
}

}  // namespace quenmar::dwarf
