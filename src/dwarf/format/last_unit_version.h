#pragma once
#include <cstdint>

#include "common/byte_reader.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// The version field of the last unit header in .debug_info, following the
/// unit_length chain as the debug-information walk does: the version the walk
/// leaves in `elf.dwarf.dwarf_version`, which the line programs are decoded
/// with. Without a section to walk it is the value GetSection found. A walk
/// that stops early (no .debug_abbrev) leaves an earlier unit's version, so a
/// caller deciding anything by it checks the value once the walk is done.
std::uint32_t LastUnitVersion(const ByteReader& reader, const elf::ElfFile& elf);

}  // namespace quenmar::dwarf
