/*
 * Decodes single records into plain field structs, one function per kind of record, keeping no
 * state between calls. Fields at fixed places are read by position; the rest are walked with a
 * position that each read moves on, so the order of the reads is the record layout. Except for the
 * header, which yields an address width, and the source file record, the decoders take that width
 * from the caller. Short data shows as a cleared complete flag, a shorter list or a zero
 * dimension, depending on the record.
 */
#include "sysrof/record_fields.h"

namespace quenmar::sysrof {
namespace {

constexpr std::size_t kVersionByte = 16;
constexpr std::size_t kRevisionByte = 17;
constexpr std::size_t kAddressWidthByte = 21;

constexpr std::size_t kSectionCountPos = 3;
constexpr std::size_t kSectionEntriesPos = 5;
// The stride stays 10 whatever the address width: with width 4 an entry uses 6 bytes and the other
// 4 are passed over.
constexpr std::size_t kSectionEntryBytes = 10;

constexpr std::size_t kSourceFlagsByte = 4;
constexpr std::size_t kSourceNamePos = 5;
constexpr std::uint8_t kWholeNameBit = 0x80;

constexpr std::uint8_t kArrayEntryBytes = 11;
constexpr std::uint8_t kNoDimensionBits = 0xC0;

constexpr std::uint8_t kStorageGlobal = 2;
constexpr std::uint8_t kStorageLocal = 4;

// Moves pos past the field, so a call whose result is dropped still matters: it skips the field.
std::uint32_t FieldAt(const ByteReader& record, std::size_t& pos, unsigned size) {
  std::uint32_t value = 0;
  pos = record.ReadField(value, pos, size);
  return value;
}

// A length byte and that many characters; positions past the record's data
// are noticed by the caller through the position returned.
std::string CountedString(const ByteReader& record, std::size_t& pos) {
  const std::size_t length = record.U8(pos);
  const auto chars = record.Bytes(pos + 1, length);
  // Advances by the stated length, not by the characters obtained, so a cut name leaves pos beyond
  // the record's size.
  pos += 1 + length;
  return std::string(chars.begin(), chars.end());
}

}  // namespace

HeaderFields DecodeHeader(const ByteReader& record) {
  HeaderFields header;
  header.complete = record.Contains(kAddressWidthByte, 1);
  // Only the low four bits of each byte count: 0x33 and 0x31 give 31.
  header.version = (record.U8(kVersionByte) & 0x0F) * 10 + (record.U8(kRevisionByte) & 0x0F);
  // Bits 3 to 6 hold the width: 0x20 gives 4.
  header.address_width = (record.U8(kAddressWidthByte) & 0x78) >> 3;
  return header;
}

std::vector<SectionBase> DecodeSections(const ByteReader& record, unsigned width) {
  std::vector<SectionBase> entries;
  const std::uint32_t count = record.U16At(kSectionCountPos);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t pos = kSectionEntriesPos + i * kSectionEntryBytes;
    if (!record.Contains(pos, 2 + width)) break;  // a huge count ends with the data
    SectionBase entry;
    entry.section = static_cast<std::uint16_t>(FieldAt(record, pos, 2));
    entry.base = FieldAt(record, pos, width);
    entries.push_back(entry);
  }
  return entries;
}

SourceFileFields DecodeSourceFile(const ByteReader& record) {
  SourceFileFields source;
  // Covers the flags byte and the name's length byte, not the characters of the name.
  source.complete = record.Contains(kSourceFlagsByte, 2);
  if (!source.complete) return source;
  source.whole_name = (record.U8(kSourceFlagsByte) & kWholeNameBit) != 0;
  std::size_t pos = kSourceNamePos;
  source.name = CountedString(record, pos);
  return source;
}

std::vector<LineEntry> DecodeLines(const ByteReader& record, unsigned width) {
  std::vector<LineEntry> entries;
  const std::size_t fixed_bytes = 2 + 2 + 2 + width + width + 2;
  const std::uint32_t count = record.U16At(0);
  std::size_t pos = 2;
  for (std::uint32_t i = 0; i < count && record.Contains(pos, fixed_bytes); ++i) {
    LineEntry entry;
    entry.flags = static_cast<std::uint16_t>(FieldAt(record, pos, 2));
    entry.line = static_cast<std::uint16_t>(FieldAt(record, pos, 2));
    entry.section = static_cast<std::uint16_t>(FieldAt(record, pos, 2));
    entry.offset = FieldAt(record, pos, width);
    FieldAt(record, pos, width);  // not used
    const std::size_t skipped_words = FieldAt(record, pos, 2);
    // The count is in units of 4 bytes, so 3 skips 12. A skip beyond the data keeps this entry and
    // ends the loop at its next check.
    pos += skipped_words * 4;
    entries.push_back(entry);
  }
  return entries;
}

DebugSymbolFields DecodeDebugSymbol(const ByteReader& record, unsigned width) {
  DebugSymbolFields symbol;
  const std::uint8_t first = record.U8(0);
  symbol.described = (first & 0x01) != 0;
  // The upper seven bits are the kind: 0x07 is described, kind 3.
  symbol.kind = first >> 1;
  std::size_t pos = 1;
  FieldAt(record, pos, 2);  // not used
  symbol.name = CountedString(record, pos);
  symbol.scope_flag = static_cast<std::uint16_t>(FieldAt(record, pos, 2));
  symbol.storage_class = static_cast<std::uint8_t>(FieldAt(record, pos, 1));
  FieldAt(record, pos, width);  // not used
  // Other storage classes have no section or offset here, and reading them would shift pos and
  // spoil the completeness test below.
  if (symbol.storage_class == kStorageGlobal || symbol.storage_class == kStorageLocal) {
    symbol.section = static_cast<std::uint16_t>(FieldAt(record, pos, 2));
    symbol.offset = FieldAt(record, pos, width);
    if (symbol.storage_class == kStorageGlobal) symbol.second_name = CountedString(record, pos);
  }
  // Ending exactly at the record's size is still complete.
  symbol.complete = pos <= record.size();
  return symbol;
}

SymbolTypeFields DecodeSymbolType(const ByteReader& record, unsigned width) {
  SymbolTypeFields type;
  std::size_t pos = 0;
  type.type_class = static_cast<std::uint8_t>(FieldAt(record, pos, 1));
  type.size = FieldAt(record, pos, width);
  type.complete = pos <= record.size();
  return type;
}

ArrayFields DecodeArray(const ByteReader& record, unsigned width) {
  ArrayFields array;
  std::size_t pos = width;  // an address-width field that is not used
  array.count = record.U8(pos);
  const std::size_t entries_pos = pos + 1;
  for (unsigned i = 0; i < array.count; ++i) {
    std::size_t entry = entries_pos + i * kArrayEntryBytes;
    std::int32_t dimension = 0;
    if (record.Contains(entry, 2 + width) && (record.U8(entry + 1) & kNoDimensionBits) == 0) {
      std::size_t field = entry + 2;
      dimension = static_cast<std::int32_t>(FieldAt(record, field, width));
    }
    // A flagged or cut entry adds 0, so dimensions has exactly count elements and indexes keep
    // matching the entries.
    array.dimensions.push_back(dimension);
  }
  return array;
}

}  // namespace quenmar::sysrof
