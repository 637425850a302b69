#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"

namespace quenmar::sysrof {

// Decoders of the record types the converter acts on. Each reads one
// record's data through a cursor bounded to that data; `width` is the
// address width of the run (1, 2 or 4 bytes). A field that reaches past the
// record's data is never taken from outside it: the decoders say how far the
// record held what it declares.

struct HeaderFields {
  bool complete = false;  // bytes 16, 17 and 21 are present
  unsigned version = 0;
  unsigned address_width = 0;
};
HeaderFields DecodeHeader(const ByteReader& record);

struct SectionBase {
  std::uint16_t section = 0;
  std::uint32_t base = 0;
};
/// The entries as far as their fields lie inside the record.
std::vector<SectionBase> DecodeSections(const ByteReader& record, unsigned width);

struct SourceFileFields {
  bool complete = false;    // the flag byte and the length byte are present
  bool whole_name = false;  // bit 7 of byte 4: the name has no directory part
  std::string name;         // cut where the record's data ends
};
SourceFileFields DecodeSourceFile(const ByteReader& record);

struct LineEntry {
  std::uint16_t flags = 0;
  std::uint16_t line = 0;
  std::uint16_t section = 0;
  std::uint32_t offset = 0;
};
/// The entries as far as their fixed fields lie inside the record.
std::vector<LineEntry> DecodeLines(const ByteReader& record, unsigned width);

struct DebugSymbolFields {
  bool complete = false;  // every field the storage class calls for is present
  bool described = false; // bit 0 of the first byte
  unsigned kind = 0;
  std::string name;
  std::uint16_t scope_flag = 0;
  std::uint8_t storage_class = 0;
  std::uint16_t section = 0;  // storage classes 2 and 4
  std::uint32_t offset = 0;   // storage classes 2 and 4
  std::string second_name;    // storage class 2
};
DebugSymbolFields DecodeDebugSymbol(const ByteReader& record, unsigned width);

struct SymbolTypeFields {
  bool complete = false;
  std::uint8_t type_class = 0;
  std::uint32_t size = 0;
};
SymbolTypeFields DecodeSymbolType(const ByteReader& record, unsigned width);

/// Dimension count and one dimension per entry; an entry that carries no
/// usable dimension (a top bit of its byte 1 set, or the entry missing from
/// the record) gives 0.
struct ArrayFields {
  unsigned count = 0;
  std::vector<std::int32_t> dimensions;
};
ArrayFields DecodeArray(const ByteReader& record, unsigned width);

}  // namespace quenmar::sysrof
