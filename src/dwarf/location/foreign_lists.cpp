// Which section a foreign unit's location list lives in.
#include "dwarf/location/foreign_lists.h"

#include "dwarf/location/loc_section.h"

namespace quenmar::dwarf {

void ReadForeignLocationList(DwarfRun& dwarf, const UnitReadContext& unit, OutputFile* trace,
                             std::uint32_t base, FlocTable& table, std::uint32_t offset,
                             const CfaRules* frame) {
  if (dwarf.run.options().no_locals != kOff) return;
  // DW_AT_location and DW_AT_frame_base lists of a DWARF 5 unit (sec_offset
  // or loclistx, resolved by the attribute reader) count from the start of
  // .debug_loclists; those of earlier units from the start of .debug_loc.
  if (unit.lists_in_loclists()) {
    const ByteReader& loclists = dwarf.inputs.later.loclists.bytes;
    if (offset < loclists.size()) ReadLocLists(dwarf, unit, trace, base, table, loclists, offset, frame);
    return;
  }
  const LocSectionView loc = RecordedLocSection(dwarf);
  if (offset < loc.bytes.size()) {
    ReadStandardLocList(dwarf, unit, trace, base, table, loc.bytes, offset, frame);
  }
}

}  // namespace quenmar::dwarf
