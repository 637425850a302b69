#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "dwarf/format/abbrev_directory.h"
#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_dialect.h"

namespace quenmar::dwarf {

/// What the forms of a foreign unit need besides the bytes at the position.
struct ForeignForms {
  const UnitDialect& dialect;
  const LaterSections& later;
  std::uint32_t address_size;
};

/// Reads one attribute value of a foreign unit (GCC, LLVM) and hands it to
/// the rules in the shape of the vendor form that means the same:
///  - unit-relative references (ref1/2/4/8/udata) become DW_FORM_ref_addr
///    values, section offsets like the vendor compilers' references;
///  - strp, line_strp and the strx forms become the string itself
///    (DW_FORM_string);
///  - the addrx forms become the address (DW_FORM_addr);
///  - exprloc becomes a DW_FORM_block1 expression, flag_present a
///    DW_FORM_flag of 1, sec_offset a DW_FORM_data4 offset, loclistx and
///    rnglistx the DW_FORM_data4 offset of their list in its section, and
///    implicit_const a DW_FORM_sdata number;
///  - data16, ref_sig8 and the supplementary-file forms are read past and
///    keep their own form, which no rule takes.
/// Everything else reads as ReadAttribute reads it. The value's text is the
/// dump of the bytes in the entry, or the string.
std::size_t ReadForeignAttribute(const ByteReader& reader, const ForeignForms& forms,
                                 const AttributeSpec& pair, AttributeValue& value,
                                 std::size_t pos);

/// Steps over one value of a foreign unit; `form_read` is the form actually
/// there (after DW_FORM_indirect).
std::size_t SkipForeignAttribute(const ByteReader& reader, std::uint32_t address_size,
                                 std::uint32_t form, std::size_t pos, std::uint32_t& form_read);

/// The address at `index` of the unit's .debug_addr table (DWARF 5).
std::uint32_t IndexedAddress(const ForeignForms& forms, std::uint32_t index);

/// A form whose value is a reference to another entry of the unit or section.
bool IsReferenceForm(std::uint32_t form);

}  // namespace quenmar::dwarf
