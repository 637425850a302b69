/*
 * Defines the location pass with an empty body, leaving run and output untouched.
 */
#include "dwarf/passes.h"

namespace quenmar::dwarf {

void GetDebugLocAll(DwarfRun&, OutputFile&) {}

}  // namespace quenmar::dwarf
