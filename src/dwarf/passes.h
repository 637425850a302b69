#pragma once
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/line/line_pass.h"

namespace quenmar::dwarf {

/// Records the .debug_loc start and traces every location list.
void GetDebugLocAll(DwarfRun& dwarf, OutputFile& symbol_file);
/// Converts .debug_info into symbol records.
void GetDebugInfoAll(DwarfRun& dwarf, OutputFile& symbol_file);
// GetDebugLineAll (line/line_pass.h) takes the image, the section and the
// run's values only: it runs beside the walk.
/// Writes the member scratch store into the member file.
void GetDebugMemberAll(DwarfRun& dwarf, OutputFile& member_file);

}  // namespace quenmar::dwarf
