/*
 * Defines the member pass with an empty body, leaving its arguments untouched.
 */
#include "dwarf/passes.h"

namespace quenmar::dwarf {

void GetDebugMemberAll(DwarfRun&, OutputFile&) {}

}  // namespace quenmar::dwarf
