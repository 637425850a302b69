#pragma once
#include <cstddef>

#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/symbol_state.h"

namespace quenmar::dwarf {

/// The output test of record 0; may give a symbol without address the value
/// of the first ELF symbol whose name begins with its name.
bool SymbolWanted(DwarfRun& dwarf, SymbolState& state);

/// Checks record 0, links a structure's member list, and writes the symbol
/// (and any static copies) into the symbol file. 1 when written, else 0.
int EmitSymbol(DwarfRun& dwarf, SymbolState& state, OutputFile& symbol_file);

/// Writes one record block. `next` is the record after it in the same table
/// (null for the last). `written_index` is the index shown on ": index[%d]".
/// Returns 1 when written, 0 when the record was passed over.
int WriteSymbolRecord(DwarfRun& dwarf, OutputFile& file, SymbolRecord& record,
                      const SymbolRecord* next, int written_index);

}  // namespace quenmar::dwarf
