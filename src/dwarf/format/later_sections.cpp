/*
 * Gives each debugging section its own reader, so that offsets found in the debug data can be used
 * directly. LaterSectionsOf runs the section indexes recorded in elf.dwarf through SectionViewOf
 * one by one.
 */
#include "dwarf/format/later_sections.h"

namespace quenmar::dwarf {

SectionView SectionViewOf(const ByteReader& reader, const elf::ElfFile& elf, std::size_t index) {
  SectionView view;
  const elf::SectionHeader* section = elf.Section(index);
  // A file offset of 0 counts as no section; the view then keeps its defaults, with `present`
  // false.
  if (section == nullptr || section->sh_offset == 0) return view;
  view.start = section->sh_offset;
  // The new reader takes over the byte order, so multi-byte reads match the file.
  view.bytes = ByteReader(reader.Bytes(section->sh_offset, section->sh_size),
                          reader.byte_order_flag());
  view.present = true;
  return view;
}

LaterSections LaterSectionsOf(const ByteReader& reader, const elf::ElfFile& elf) {
  const elf::DwarfSectionIndexes& d = elf.dwarf;
  LaterSections later;
  later.str = SectionViewOf(reader, elf, d.debug_str);
  later.line_str = SectionViewOf(reader, elf, d.debug_line_str);
  later.str_offsets = SectionViewOf(reader, elf, d.debug_str_offsets);
  later.addr = SectionViewOf(reader, elf, d.debug_addr);
  later.ranges = SectionViewOf(reader, elf, d.debug_ranges);
  later.rnglists = SectionViewOf(reader, elf, d.debug_rnglists);
  later.loclists = SectionViewOf(reader, elf, d.debug_loclists);
  later.loc = SectionViewOf(reader, elf, d.debug_loc);
  return later;
}

}  // namespace quenmar::dwarf
