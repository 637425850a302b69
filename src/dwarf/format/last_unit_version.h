#pragma once
#include <cstdint>

#include "common/byte_reader.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// The version field of the last unit header that the debug-information walk
/// reads, following the unit_length chain as the walk does; the line
/// programs are decoded with it. Without .debug_abbrev the walk ends at the
/// first unit, and without a section to walk it is the first unit's version
/// as GetSection found it. Known before the walk, so the line programs can
/// be decoded beside it.
std::uint32_t LastUnitVersion(const ByteReader& reader, const elf::ElfFile& elf);

}  // namespace quenmar::dwarf
