#pragma once
#include <cstdint>

#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {

/// Completes one named record of a finished symbol: the type name as the
/// viewer spells it, a pointer's size, the total size of an array and, for
/// a member, the function range of the symbol it belongs to.
void CompleteRecord(SymbolRecord& record, std::uint32_t symbol_fstart, std::uint32_t symbol_fend,
                    std::uint32_t address_size);

}  // namespace quenmar::dwarf
