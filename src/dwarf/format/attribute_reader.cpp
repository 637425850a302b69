#include "dwarf/format/attribute_reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "common/dump_format.h"
#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {
namespace {

// A dump field "0xAB " is five characters; the text holds the whole fields
// that fit in 256 characters.
constexpr std::size_t kDumpFieldChars = 5;
// 256 / 5 gives 51 bytes, which fill 255 characters.
constexpr std::size_t kMaxDumpBytes = kValueTextChars / kDumpFieldChars;

void StoreNumber(AttributeValue& value, std::uint64_t number, std::size_t bytes) {
  value.SetNumber(number, bytes);
}

void DumpBytes(const ByteReader& reader, AttributeValue& value, std::size_t pos, std::size_t count) {
  value.SetDumpText(reader, pos, std::min(count, kMaxDumpBytes));
}

// A fixed-size number of `size` bytes read in the file's order.
inline std::size_t ReadNumber(const ByteReader& reader, AttributeValue& value, std::size_t pos,
                       unsigned size) {
  std::uint64_t number = 0;
  const std::size_t next = reader.ReadField(number, pos, size);
  StoreNumber(value, number, size == 8 ? 8 : 4);
  DumpBytes(reader, value, pos, size);
  value.length = size;
  return next;
}

std::size_t ReadBlock(const ByteReader& reader, AttributeValue& value, std::size_t pos,
                      std::uint32_t block_length) {
  // Only the stored copy is limited to the area. The length and the returned position use the full
  // block length, so the next attribute is found even after a block that was cut.
  const auto bytes = reader.Bytes(pos, std::min<std::size_t>(block_length, kValueAreaBytes));
  std::copy(bytes.begin(), bytes.end(), value.area.begin());
  value.area_written = std::max(value.area_written, bytes.size());
  DumpBytes(reader, value, pos, block_length);
  value.length = block_length;
  return pos + block_length;
}

std::size_t ReadString(const ByteReader& reader, AttributeValue& value, std::size_t pos) {
  const std::string_view text = reader.CString(pos);
  // The text may be cut, but the length and the returned position count the whole string and its
  // zero byte. The area is not written for strings.
  value.SetImageText(text.substr(0, kValueTextChars));
  value.length = static_cast<std::uint32_t>(text.size() + 1);
  return pos + text.size() + 1;
}

std::size_t ReadLeb(const ByteReader& reader, AttributeValue& value, std::size_t pos,
                    bool is_signed) {
  std::uint32_t number = 0;
  std::size_t next = pos;
  if (is_signed) {
    std::int32_t signed_number = 0;
    next = reader.ReadSLEB128(signed_number, pos);
    // A negative number keeps its 32-bit pattern: the single byte 0x7F decodes to -1, is stored as
    // 0xFFFFFFFF, gets the text "0xFFFFFFFF" and has length 1.
    number = static_cast<std::uint32_t>(signed_number);
  } else {
    next = reader.ReadULEB128(number, pos);
  }
  StoreNumber(value, number, 4);
  value.SetHexText(number);
  value.length = static_cast<std::uint32_t>(next - pos);
  return next;
}

// Eight bytes kept as they lie in the file.
std::size_t ReadRef8(const ByteReader& reader, AttributeValue& value, std::size_t pos) {
  // No byte order is applied here, unlike DW_FORM_data8, which goes through ReadNumber and ends up
  // least significant byte first.
  for (std::size_t i = 0; i < 8; ++i) value.area[i] = reader.U8(pos + i);
  value.area_written = std::max<std::size_t>(value.area_written, 8);
  DumpBytes(reader, value, pos, 8);
  value.length = 8;
  return pos + 8;
}

// The vendor compilers' eight-byte references are kept as they lie; every
// other fixed-size value is a number in the file's order.
std::size_t ReadFixed(const ByteReader& reader, const FormInfo& info, std::size_t size,
                      AttributeValue& value, std::size_t pos) {
  if (info.form_class == FormClass::kReference && size == 8) return ReadRef8(reader, value, pos);
  return ReadNumber(reader, value, pos, static_cast<unsigned>(size));
}

std::size_t ReadDirectForm(const ByteReader& reader, std::uint32_t address_size,
                           std::uint32_t form, AttributeValue& value, std::size_t pos) {
  const FormInfo info = DescribeForm(form, FormDialect::kVendor);
  const FormParams params{address_size};
  std::uint32_t length = 0;
  switch (info.size) {
    case FormSize::kFixed:
    case FormSize::kAddress:
    case FormSize::kOffset:
      return ReadFixed(reader, info, FixedFormByteSize(info, params), value, pos);
    case FormSize::kBlock: {
      const std::size_t start = reader.ReadField(length, pos, info.bytes);
      return ReadBlock(reader, value, start, length);
    }
    case FormSize::kBlockUleb128: {
      const std::size_t start = reader.ReadULEB128(length, pos);
      return ReadBlock(reader, value, start, length);
    }
    case FormSize::kString: return ReadString(reader, value, pos);
    case FormSize::kSleb128: return ReadLeb(reader, value, pos, true);
    case FormSize::kUleb128: return ReadLeb(reader, value, pos, false);
    default: return pos;  // unknown: nothing read, the position stays
  }
}

}  // namespace

// Every step consumes at least one byte, and past the image the code reads
// as 0, so the loop ends.
bool FollowIndirect(const ByteReader& reader, std::uint32_t& form, std::size_t& pos) {
  // Both form and pos are updated in place. With DW_FORM_indirect and the byte 0x0B at pos, form
  // becomes DW_FORM_data1 and pos moves on by one, to the data itself.
  while (form == kFormIndirect) {
    const std::size_t next = reader.ReadULEB128(form, pos);
    if (next == pos) return false;
    pos = next;
  }
  return true;
}

// Builds the text on the first call and marks it ready, so later calls return the stored string.
// Although const, it changes the value, so two threads must not call it on the same value without
// a lock.
const std::string& AttributeValue::text() const {
  if (source_ == TextSource::kDump) {
    FormatDumpValues(dump_reader_, text_, dump_pos_, dump_count_, 1);
  } else if (source_ == TextSource::kHex) {
    // "0x", eight digits and the ending zero need 11 characters at most.
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%X", hex_number_);
    text_ = digits;
  } else if (source_ == TextSource::kImage) {
    text_.assign(image_text_);
  }
  source_ = TextSource::kReady;
  return text_;
}

// Names are the most common texts read: they are taken from the image as
// they stand, without a copy per attribute.
std::string_view AttributeValue::text_view() const {
  return source_ == TextSource::kImage ? image_text_ : std::string_view(text());
}

// Keeps a view and copies nothing, so the characters must stay in place until text() has copied
// them or the value is set anew.
void AttributeValue::SetImageText(std::string_view characters) {
  text_.clear();
  image_text_ = characters;
  source_ = TextSource::kImage;
}

void AttributeValue::SetHexText(std::uint32_t number) {
  text_.clear();
  hex_number_ = number;
  source_ = TextSource::kHex;
}

// Takes the low 32 bits of a stored number, whatever the file's byte order: 34 12 00 00 gives
// 0x1234. An eight-byte 0x1122334455667788 gives 0x55667788. For a block these are simply its
// first four bytes.
std::uint32_t AttributeValue::Number() const {
  return static_cast<std::uint32_t>(area[0]) | static_cast<std::uint32_t>(area[1]) << 8 |
         static_cast<std::uint32_t>(area[2]) << 16 | static_cast<std::uint32_t>(area[3]) << 24;
}

// The reader covers the whole area, not just the bytes written, and looks into this value, so it
// must not outlive it. The caller chooses the byte order because numbers lie least significant
// byte first while blocks keep the file's order.
ByteReader AttributeValue::AreaReader(std::uint32_t byte_order_flag) const {
  return ByteReader(std::span<const std::uint8_t>(area.data(), area.size()), byte_order_flag);
}

std::size_t ReadAttributeByForm(const ByteReader& reader, std::uint32_t address_size,
                                std::uint32_t form, AttributeValue& value, std::size_t pos) {
  if (!FollowIndirect(reader, form, pos)) return pos;
  value.form = form;
  return ReadDirectForm(reader, address_size, form, value, pos);
}

std::size_t SkipAttribute(const ByteReader& reader, std::uint32_t address_size, std::uint32_t form,
                          std::size_t pos, std::uint32_t& form_read) {
  form_read = 0;
  if (!FollowIndirect(reader, form, pos)) return pos;
  form_read = form;
  return FormValueEnd(reader, DescribeForm(form, FormDialect::kVendor), FormParams{address_size},
                      pos);
}

}  // namespace quenmar::dwarf
