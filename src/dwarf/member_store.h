#pragma once
#include <cstddef>

namespace quenmar::dwarf {

/// The member scratch store holds this many SymbolRecords.
inline constexpr std::size_t kMemberStoreRecords = 158192;
/// The size of the scratch mapping the driver creates for it.
inline constexpr std::size_t kMemberStoreBytes = 256271040;

}  // namespace quenmar::dwarf
