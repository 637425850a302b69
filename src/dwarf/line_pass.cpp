/*
 * Defines GetDebugLineAll with an empty body: calling it does nothing.
 */
#include "dwarf/passes.h"

namespace quenmar::dwarf {

void GetDebugLineAll(DwarfRun&, OutputFile&) {}

}  // namespace quenmar::dwarf
