#pragma once
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"

namespace quenmar::dwarf {

/// Records the .debug_loc start and traces every location list.
void GetDebugLocAll(DwarfRun& dwarf, OutputFile& symbol_file);
/// Converts .debug_info into symbol records.
void GetDebugInfoAll(DwarfRun& dwarf, OutputFile& symbol_file);
/// Decodes the .debug_line programs into the line work file.
void GetDebugLineAll(DwarfRun& dwarf, OutputFile& line_work_file);
/// Writes the member scratch store into the member file.
void GetDebugMemberAll(DwarfRun& dwarf, OutputFile& member_file);

}  // namespace quenmar::dwarf
