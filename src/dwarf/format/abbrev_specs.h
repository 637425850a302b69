#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/format/abbrev_directory.h"

namespace quenmar::dwarf {

/// A byte of .debug_abbrev: bytes at or past the section end read as 0, so
/// an offset outside the section gives an empty table and an attribute list
/// without its two terminating zeros ends at the section end.
std::uint8_t AbbrevByte(const ByteReader& reader, std::size_t pos, std::size_t end);

/// Reads the (attribute, form) pairs of one declaration from `pos` up to the
/// two zero bytes that end them, or up to `end` (.debug_abbrev's end: bytes
/// there read as 0). A DW_FORM_implicit_const pair carries its value next,
/// which is kept with the pair. Returns the position after the two zeros.
std::size_t ReadSpecList(const ByteReader& reader, std::size_t pos, std::size_t end,
                         std::vector<AttributeSpec>& attribute_specs);

/// The attribute pairs of the declaration of `code` in the table at `pos`,
/// found by whole code and tag; false when the table has none. Reads
/// nothing else and traces nothing.
bool FindDeclarationSpecs(const ByteReader& reader, std::size_t pos, std::size_t end,
                          std::uint32_t code, std::vector<AttributeSpec>& attribute_specs);

}  // namespace quenmar::dwarf
