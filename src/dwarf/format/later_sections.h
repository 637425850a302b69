#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// One debugging section as a cursor of its own: offsets count from the
/// section start, and bytes past its end (or past the image) read as zero.
struct SectionView {
  ByteReader bytes;
  std::size_t start = 0;  // image position of the section
  bool present = false;

  std::size_t size() const { return bytes.size(); }
  /// The image position of a section offset.
  std::size_t ImagePosition(std::size_t offset) const { return start + offset; }
};

/// The sections that GCC and LLVM write for DWARF 3 to 5 beside .debug_info,
/// .debug_abbrev, .debug_line and .debug_loc.
struct LaterSections {
  SectionView str;
  SectionView line_str;
  SectionView str_offsets;
  SectionView addr;
  SectionView ranges;
  SectionView rnglists;
  SectionView loclists;
  SectionView loc;
};

/// The view of section `index` of `elf` (empty when there is none).
SectionView SectionViewOf(const ByteReader& reader, const elf::ElfFile& elf, std::size_t index);

LaterSections LaterSectionsOf(const ByteReader& reader, const elf::ElfFile& elf);

}  // namespace quenmar::dwarf
