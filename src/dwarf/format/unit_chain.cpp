#include "dwarf/format/unit_chain.h"

#include <algorithm>
#include <cstddef>

namespace quenmar::dwarf {
namespace {

AbbrevSection AbbrevSectionOf(const ByteReader& reader, const elf::ElfFile& elf) {
  AbbrevSection abbrev;
  if (const elf::SectionHeader* section = elf.Section(elf.dwarf.debug_abbrev)) {
    abbrev.start = section->sh_offset;
    abbrev.end = reader.ClampEnd(section->sh_offset, section->sh_size);
  }
  return abbrev;
}

void SortUnique(std::vector<std::uint32_t>& offsets) {
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
}

}  // namespace

UnitChain ReadUnitChain(const ByteReader& reader, const elf::ElfFile& elf,
                        const LaterSections& later) {
  UnitChain chain;
  chain.last_version = elf.dwarf.first_unit_version;
  const elf::SectionHeader* section = elf.Section(elf.dwarf.debug_info);
  if (section == nullptr || section->sh_offset == 0) return chain;
  const std::size_t end = reader.ClampEnd(section->sh_offset, section->sh_size);
  // The walk reads no abbreviations without .debug_abbrev and ends after the
  // first unit's header.
  const bool walk_goes_on = elf.Section(elf.dwarf.debug_abbrev) != nullptr;
  const AbbrevSection abbrev = AbbrevSectionOf(reader, elf);
  // Every step advances by at least the 4 bytes of unit_length, so the
  // chain ends even where the lengths are nonsense.
  for (std::size_t pos = section->sh_offset; pos < end;) {
    const UnitHeader header = ReadUnitHeaderAt(reader, pos);
    chain.last_version = header.version;
    const UnitDialect dialect = ReadUnitDialect(reader, header, section->sh_offset, abbrev, later,
                                                elf.dwarf.address_size);
    chain.units.push_back({header, dialect});
    if (!walk_goes_on) break;
    if (dialect.foreign && dialect.line_program) {
      chain.foreign_line_programs.push_back(*dialect.line_program);
    }
    pos = header.next;
  }
  SortUnique(chain.foreign_line_programs);
  return chain;
}

}  // namespace quenmar::dwarf
