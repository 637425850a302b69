#pragma once
#include <cstddef>
#include <cstdint>

#include "ieee695/encoding.h"
#include "ieee695/ieee_run.h"
#include "ieee695/symbol_batch.h"
#include "ieee695/type_table.h"

namespace quenmar::ieee695 {

/// Gives `record` the type name and size of a built-in type code (indices
/// below 256 and any index not in the table). A pointer keeps its size;
/// void and unknown codes set no size.
void ApplyBaseType(IeeeSymbol& record, std::uint32_t code);

/// Resolves `entry` into record `index` of the batch: follows its chain of
/// referenced types through the table, collecting array dimensions and the
/// pointer, structure and bit-field flags, and appends one record per member
/// of a structure or union met on the way.
///
/// Bounds, so that no type description makes this run without end:
/// - a structure that is already being expanded further out in the batch (a
///   node reached through a pointer member of itself) is not expanded again:
///   its record gets STRUCT, struct_len and the name, but no member records;
///   the same holds for structures nested more than 32 deep;
/// - a chain is followed for at most 64 entries; one that goes on (a
///   typedef naming itself) ends there with the type name "void";
/// - members are added until the batch holds 8,192 records.
void ApplyTypeEntry(const IeeeTypeTable& types, SymbolBatch& batch, std::size_t index,
                    const TypeEntry& entry);

/// Starts a new batch with one record named `name` (none: null) whose type
/// is `type_index`.
void BeginSymbolBatch(IeeeRun& ieee, const IeeeName* name, std::uint32_t type_index);

/// The -d dump of a completed type entry as symbol records, echoed with "/".
void DumpTypeBatch(IeeeRun& ieee, const TypeEntry& entry);

}  // namespace quenmar::ieee695
