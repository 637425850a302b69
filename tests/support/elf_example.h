#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quenmar::testing {

/// A small two-unit C program for RX (e_machine 173, little-endian) or SH
/// (42, big-endian), as a compiler would leave it in an absolute file:
/// main.c with a self-referencing list node, a structure nesting a structure,
/// a union and bit fields, an array of those structures, a typedef of an
/// unnamed structure, an enumeration, a pointer, a file static and a function
/// static; sensor.c with a location-list local, a structure local whose
/// location list moves between the frame and a register, and a second
/// variable of the list node type. Both units have frame bases, locals at
/// DW_OP_fbreg, a line program over two files, and the program carries an
/// ELF symbol table and loadable .text and .data sections.
/// examples/example.elf.abs is the RX image; a test keeps the two equal.
std::vector<std::uint8_t> ExampleElfImage(std::uint16_t machine);

/// The image as a byte string (for writing files).
std::string ExampleElfString(std::uint16_t machine);

}  // namespace quenmar::testing
