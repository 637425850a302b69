#pragma once
#include <cstddef>

#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/parallel/held_unit.h"

namespace quenmar::dwarf {

/// Puts a unit converted ahead (at `pos`, number `unit_number`) into the
/// output in its turn, as WalkUnitAt would have: its messages, its symbols
/// with their structures linked, the member limit, the progress line.
/// False when .debug_abbrev is missing (the walk then ends).
bool WriteHeldUnit(DebugInfoWalk& walk, HeldUnit& unit, std::size_t pos, int unit_number);

}  // namespace quenmar::dwarf
