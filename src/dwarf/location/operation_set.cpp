// Which operations a unit's expressions are decoded with, and the
// .debug_addr table through which a foreign unit names its addresses.
#include <cstdint>

#include "dwarf/location/location.h"

namespace quenmar::dwarf {

bool AddressTable::Read(std::uint32_t index, std::uint32_t& address) const {
  if (address_size != 2 && address_size != 4 && address_size != 8) return false;
  // 64-bit arithmetic: a large index must not wrap around to a valid entry.
  const std::uint64_t offset = std::uint64_t{base} + std::uint64_t{index} * address_size;
  if (offset > bytes.size() || !bytes.Contains(static_cast<std::size_t>(offset), address_size)) {
    return false;
  }
  std::uint32_t value = 0;
  bytes.ReadField(value, static_cast<std::size_t>(offset), address_size);
  address = value;
  return true;
}

OperationSet OperationSetOf(const DwarfRun& dwarf, const UnitReadContext& unit) {
  OperationSet ops;
  ops.address_size = dwarf.inputs.elf.dwarf.address_size;
  ops.target = TargetFor(dwarf.inputs.elf.header.e_machine);
  ops.foreign = unit.decodes_standard_operations();
  ops.whole_expressions = unit.places_by_whole_expression();
  if (ops.foreign) {
    ops.addresses.bytes = dwarf.inputs.later.addr.bytes;
    ops.addresses.base = unit.dialect.addr_base;
    ops.addresses.address_size = ops.address_size;
  }
  return ops;
}

}  // namespace quenmar::dwarf
