#include "dwarf/format/last_unit_version.h"

#include <cstddef>

namespace quenmar::dwarf {

std::uint32_t LastUnitVersion(const ByteReader& reader, const elf::ElfFile& elf) {
  std::uint32_t version = elf.dwarf.dwarf_version;
  const elf::SectionHeader* section = elf.Section(elf.dwarf.debug_info);
  if (section == nullptr || section->sh_offset == 0) return version;
  const std::size_t end = reader.ClampEnd(section->sh_offset, section->sh_size);
  // Every step advances by at least the 4 bytes of unit_length, so the
  // chain ends even where the lengths are nonsense.
  for (std::size_t pos = section->sh_offset; pos < end;
       pos += std::size_t{reader.U32At(pos)} + 4) {
    version = reader.U16At(pos + 4);
  }
  return version;
}

}  // namespace quenmar::dwarf
