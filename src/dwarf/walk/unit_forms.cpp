// Attribute values as the unit's dialect reads them: the vendor compilers'
// units by their own form rules, GCC's and LLVM's as the DWARF standard says.
#include "dwarf/format/foreign_forms.h"
#include "dwarf/walk/debug_info_walk.h"

namespace quenmar::dwarf {

std::size_t ReadUnitAttribute(const DebugInfoWalk& walk, const AttributeSpec& pair,
                              AttributeValue& value, std::size_t pos) {
  if (!walk.dwarf.dialect.foreign) {
    return ReadAttribute(walk.reader(), walk.address_size, pair.form, value, pos);
  }
  const ForeignForms forms{walk.dwarf.dialect, walk.dwarf.later, walk.address_size};
  return ReadForeignAttribute(walk.reader(), forms, pair, value, pos);
}

std::size_t SkipUnitAttribute(const DebugInfoWalk& walk, std::uint32_t form, std::size_t pos,
                              std::uint32_t& form_read) {
  if (!walk.dwarf.dialect.foreign) {
    return SkipAttribute(walk.reader(), walk.address_size, form, pos, form_read);
  }
  return SkipForeignAttribute(walk.reader(), walk.address_size, form, pos, form_read);
}

}  // namespace quenmar::dwarf
