// GetDebugLocAll: records where .debug_loc lies for the lists that the
// debug-information walk reads later, and shows every list in the -d trace.
#include "dwarf/location/loc_section.h"
#include "dwarf/location/location.h"
#include "dwarf/passes.h"

namespace quenmar::dwarf {

void GetDebugLocAll(DwarfRun& dwarf, OutputFile& symbol_file) {
  const elf::SectionHeader* header = dwarf.inputs.elf.Section(dwarf.inputs.elf.dwarf.debug_loc);
  if (header == nullptr || header->sh_offset == 0) return;
  dwarf.inputs.loc_section_start = header->sh_offset;
  dwarf.inputs.has_loc_section = true;
  // Walking the lists only feeds the trace; without -d it has no effect.
  if (!dwarf.run.tracing()) return;

  const LocSectionView section = RecordedLocSection(dwarf);
  const std::size_t end = section.ImagePosition(section.bytes.size());
  FlocTable scratch{};
  std::size_t pos = section.start;
  for (int ordinal = 0; pos < end; ++ordinal) {
    dwarf.run.TraceFormat(&symbol_file, "/.debug_loc Section[%d]\n", ordinal);
    // Before the walk the lists are read as the first unit's version says.
    const std::size_t next = ReadLocationList(dwarf, dwarf.inputs.elf.dwarf.first_unit_version,
                                              &symbol_file, 0, scratch, pos);
    // An address size of 0 lets an end entry take no room: stop, do not spin.
    if (next <= pos) break;
    pos = next;
  }
}

}  // namespace quenmar::dwarf
