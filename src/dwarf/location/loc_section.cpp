#include "dwarf/location/loc_section.h"

namespace quenmar::dwarf {

LocSectionView RecordedLocSection(const DwarfRun& dwarf) {
  if (!dwarf.inputs.has_loc_section) return {};
  const elf::SectionHeader* header = dwarf.inputs.elf.Section(dwarf.inputs.elf.dwarf.debug_loc);
  const std::size_t size = header ? header->sh_size : 0;
  return {ByteReader(dwarf.inputs.reader.Bytes(dwarf.inputs.loc_section_start, size),
                     dwarf.inputs.reader.byte_order_flag()),
          dwarf.inputs.loc_section_start};
}

}  // namespace quenmar::dwarf
