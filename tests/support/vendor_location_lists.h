#pragma once
// The location lists of the vendor SH and H8 compilers, which llvm-dwarfdump
// cannot read: their expressions have one-byte lengths where DWARF has two.
// Read from the section's bytes as `readelf -x` dumps them, independently
// of the converter.
#include <cstdint>
#include <string>
#include <vector>

#include "support/dwarf_facts.h"

namespace quenmar::testing {

/// The bytes of `section` in the ELF file at `path`, from `readelf -x`.
std::vector<std::uint8_t> ReadSectionBytes(const std::string& readelf, const std::string& path,
                                           const std::string& section);

/// Parses the text of `readelf -x` (exposed for its own test).
std::vector<std::uint8_t> ParseHexDump(const std::string& text);

/// Fills, in place of what the decoder made of them, the locations of vendor
/// units that are lists at an offset of
/// `debug_loc` (begin and end of `address_size` bytes in the file's byte
/// order, relative to the unit's DW_AT_low_pc; a one-byte length; the
/// expression), up to the entry whose begin and end are 0.
void ReadVendorLocationLists(DwarfFacts& facts, const std::vector<std::uint8_t>& debug_loc,
                             bool big_endian);

}  // namespace quenmar::testing
