/*
 * Builds a reader confined to the recorded .debug_loc data, sized by its section header.
 */
#include "dwarf/location/loc_section.h"

namespace quenmar::dwarf {

LocSectionView RecordedLocSection(const DwarfRun& dwarf) {
  if (!dwarf.has_loc_section) return {};
  const elf::SectionHeader* header = dwarf.elf.Section(dwarf.elf.dwarf.debug_loc);
  // A missing header gives size 0, hence an empty view.
  const std::size_t size = header ? header->sh_size : 0;
  return {ByteReader(dwarf.reader.Bytes(dwarf.loc_section_start, size),
                     dwarf.reader.byte_order_flag()),
          dwarf.loc_section_start};
}

}  // namespace quenmar::dwarf
