/*
 * GetDebugInfoAll returns at once and leaves the run and the output file untouched.
 */
#include "dwarf/passes.h"

namespace quenmar::dwarf {

void GetDebugInfoAll(DwarfRun&, OutputFile&) {}

}  // namespace quenmar::dwarf
