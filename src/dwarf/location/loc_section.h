#pragma once
#include <cstddef>

#include "common/byte_reader.h"
#include "dwarf/dwarf_run.h"

namespace quenmar::dwarf {

/// The recorded .debug_loc data as a cursor of its own, so that no location
/// list reads beyond the section: bytes past its end read as zero. Positions
/// in `bytes` count from the section start `start` (an image position).
struct LocSectionView {
  ByteReader bytes;
  std::size_t start = 0;

  /// The image position of a section offset.
  std::size_t ImagePosition(std::size_t offset) const { return start + offset; }
};

/// The .debug_loc data recorded by GetDebugLocAll, cut to the image; empty
/// when no section was recorded.
LocSectionView RecordedLocSection(const DwarfRun& dwarf);

}  // namespace quenmar::dwarf
