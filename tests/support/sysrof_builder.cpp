/*
 * Builds SYSROF test images in two layers. The functions in sysrof_data lay out the data bytes of
 * one record, and SysrofBuilder cuts such data into framed fragments and appends them to one
 * growing byte vector. Typed calls pass through Record and RecordInFragments to Fragment, which
 * adds the length and checksum; Raw goes round all of this. Records appear in the order of the
 * calls, and each call takes its own address width, which nothing compares with the width given to
 * Header.
 */
#include "support/sysrof_builder.h"

#include <algorithm>

#include "support/elf_builder.h"

namespace quenmar::testing {
namespace sysrof_data {
namespace {

// Writes the highest byte first: 0x1234 in width 2 gives 12 34. Positions above the fourth byte
// become 0, which also avoids shifting a 32-bit value by 32 or more. A width under 4 drops the
// high bytes.
void AddressField(ByteWriter& out, std::uint32_t value, unsigned width) {
  for (unsigned i = width; i > 0; --i) out.U8(i > 4 ? 0 : (value >> (8 * (i - 1))) & 0xFF);
}

// The length takes one byte, so the text can have at most 255 bytes.
void CountedString(ByteWriter& out, const std::string& text) {
  out.U8(static_cast<std::uint32_t>(text.size()));
  out.Raw(text);
}

// Fills an entry up to its fixed size with zeros; an entry already that long or longer is left as
// it is.
void PadTo(ByteWriter& out, std::size_t entry_start, std::size_t entry_bytes) {
  while (out.size() < entry_start + entry_bytes) out.U8(0);
}

}  // namespace

std::vector<std::uint8_t> Header(unsigned version_high, unsigned version_low, unsigned width) {
  std::vector<std::uint8_t> data(44, 0);
  // OR with 0x30 turns a digit from 0 to 9 into its ASCII character: version 2 is stored as 0x32.
  data[16] = static_cast<std::uint8_t>(0x30 | (version_high & 0x0F));
  data[17] = static_cast<std::uint8_t>(0x30 | (version_low & 0x0F));
  // Width 4 is stored as 0x20; the mask keeps the value within its four bits.
  data[21] = static_cast<std::uint8_t>((width & 0x0F) << 3);
  return data;
}

std::vector<std::uint8_t> Sections(const std::vector<SectionBase>& entries, unsigned width,
                                   std::optional<std::uint16_t> count) {
  ByteWriter out;
  // An explicit count is written as given, so a test can make it disagree with the entries that
  // follow.
  out.U8(0).U8(0).U8(0).U16(count.value_or(static_cast<std::uint16_t>(entries.size())));
  for (const SectionBase& entry : entries) {
    const std::size_t start = out.size();
    out.U16(entry.section);
    AddressField(out, entry.base, width);
    AddressField(out, 0, width);  // the second address field, not used
    // At width 4 the entry already has 2 + 4 + 4 = 10 bytes; at width 2 it has 6 and gets 4 zeros.
    PadTo(out, start, 10);
  }
  return out.bytes();
}

std::vector<std::uint8_t> SourceFile(const std::string& name, bool whole_name) {
  ByteWriter out;
  out.U8(0x10).U8(0x01).U8(0).U8(0x01).U8(whole_name ? 0x80 : 0x00);
  CountedString(out, name);
  return out.bytes();
}

// At width 4 an entry takes 16 bytes plus 4 for each skipped word, after the 2-byte count.
std::vector<std::uint8_t> Lines(const std::vector<LineEntry>& entries, unsigned width,
                                std::optional<std::uint16_t> count) {
  ByteWriter out;
  out.U16(count.value_or(static_cast<std::uint16_t>(entries.size())));
  for (const LineEntry& entry : entries) {
    out.U16(entry.flags).U16(entry.line).U16(entry.section);
    AddressField(out, entry.offset, width);
    AddressField(out, 0, width);
    out.U16(entry.skipped_words);
    // The filler is not zero, so a reader that fails to step over these words meets conspicuous
    // values instead of an empty entry.
    for (unsigned i = 0; i < entry.skipped_words; ++i) out.U32(0xA5A5A5A5);
  }
  return out.bytes();
}

std::vector<std::uint8_t> Symbol(const DebugSymbol& symbol, unsigned width) {
  ByteWriter out;
  out.U8(symbol.first_byte).U16(0x0001);
  CountedString(out, symbol.name);
  out.U16(symbol.scope_flag).U8(symbol.storage_class);
  AddressField(out, 0, width);
  // The length of the record depends on the storage class: class 2 has section, offset and second
  // name, class 4 stops after the offset, and others end before the section.
  if (symbol.storage_class == 2 || symbol.storage_class == 4) {
    out.U16(symbol.section);
    AddressField(out, symbol.offset, width);
    if (symbol.storage_class == 2) CountedString(out, symbol.second_name);
  }
  return out.bytes();
}

std::vector<std::uint8_t> SymbolType(std::uint8_t type_class, std::uint32_t size, unsigned width) {
  ByteWriter out;
  out.U8(type_class);
  AddressField(out, size, width);
  return out.bytes();
}

std::vector<std::uint8_t> Array(const std::vector<ArrayEntry>& entries, unsigned width,
                                std::optional<std::uint8_t> count) {
  ByteWriter out;
  AddressField(out, 0, width);
  out.U8(count.value_or(static_cast<std::uint8_t>(entries.size())));
  for (const ArrayEntry& entry : entries) {
    const std::size_t start = out.size();
    out.U8(0).U8(entry.flags);
    AddressField(out, entry.dimension, width);
    // Flags and a 4-byte dimension make 6 bytes, so 5 zeros follow at width 4.
    PadTo(out, start, 11);
  }
  return out.bytes();
}

}  // namespace sysrof_data

SysrofBuilder& SysrofBuilder::Fragment(std::uint8_t type_byte,
                                       const std::vector<std::uint8_t>& data,
                                       int checksum_error) {
  // The length counts the type, length and checksum bytes as well as the data.
  const std::size_t length = data.size() + 3;
  unsigned sum = type_byte + static_cast<unsigned>(length);
  for (const std::uint8_t byte : data) sum += byte;
  bytes_.push_back(type_byte);
  bytes_.push_back(static_cast<std::uint8_t>(length));
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  // Type 0x84 with the single data byte 0x01 has length 4 and sum 0x89, so the checksum is 0x76
  // and all the bytes add up to 0xFF. A nonzero checksum_error breaks that sum on purpose.
  bytes_.push_back(static_cast<std::uint8_t>(0xFF - sum % 256 + checksum_error));
  return *this;
}

SysrofBuilder& SysrofBuilder::RecordInFragments(std::uint8_t type,
                                                const std::vector<std::uint8_t>& data,
                                                const std::vector<std::size_t>& sizes,
                                                std::uint8_t leading_type) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const bool last = i + 1 == sizes.size();
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(start);
    // Bit 7 marks the last fragment, which alone carries the record type: type 0x44 is written as
    // 0xC4.
    Fragment(last ? static_cast<std::uint8_t>(0x80 | type) : leading_type,
             std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(sizes[i])));
    start += sizes[i];
  }
  return *this;
}

SysrofBuilder& SysrofBuilder::Record(std::uint8_t type, const std::vector<std::uint8_t>& data,
                                     std::size_t fragment_data) {
  std::vector<std::size_t> sizes;
  // The test for an empty list gives a record without data one fragment of size 0. 322 bytes give
  // 252 and 70. fragment_data must be at least 1, or left would never shrink.
  for (std::size_t left = data.size(); left > 0 || sizes.empty();) {
    sizes.push_back(std::min(left, fragment_data));
    left -= sizes.back();
  }
  return RecordInFragments(type, data, sizes);
}

SysrofBuilder& SysrofBuilder::Raw(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

SysrofBuilder& SysrofBuilder::Header(unsigned high, unsigned low, unsigned width) {
  // The namespace must be spelled out in these wrappers, because the member function of the same
  // name hides the free one.
  return Record(kSysrofHeader, sysrof_data::Header(high, low, width));
}
SysrofBuilder& SysrofBuilder::Sections(const std::vector<sysrof_data::SectionBase>& entries,
                                       unsigned width) {
  return Record(kSysrofSection, sysrof_data::Sections(entries, width));
}
SysrofBuilder& SysrofBuilder::SourceFile(const std::string& name, bool whole_name) {
  return Record(kSysrofSourceFile, sysrof_data::SourceFile(name, whole_name));
}
SysrofBuilder& SysrofBuilder::Lines(const std::vector<sysrof_data::LineEntry>& entries,
                                    unsigned width) {
  return Record(kSysrofLine, sysrof_data::Lines(entries, width));
}
SysrofBuilder& SysrofBuilder::Symbol(const sysrof_data::DebugSymbol& symbol, unsigned width) {
  return Record(kSysrofDebugSymbol, sysrof_data::Symbol(symbol, width));
}
SysrofBuilder& SysrofBuilder::SymbolType(std::uint8_t type_class, std::uint32_t size,
                                         unsigned width) {
  return Record(kSysrofSymbolType, sysrof_data::SymbolType(type_class, size, width));
}
SysrofBuilder& SysrofBuilder::Array(const std::vector<sysrof_data::ArrayEntry>& entries,
                                    unsigned width) {
  return Record(kSysrofArray, sysrof_data::Array(entries, width));
}

}  // namespace quenmar::testing
