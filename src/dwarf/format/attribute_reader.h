#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/byte_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {

inline constexpr std::size_t kValueAreaBytes = 256;
inline constexpr std::size_t kValueTextChars = 256;

/// One attribute value as the conversion rules see it. Numbers lie at the
/// start of `area` in little-endian order whatever the file's order, so a
/// rule's "first 32-bit number" reads the same on every host; a block's bytes
/// lie there as they were in the file.
///
/// The value's text (a string's characters, or the dump fields of a number or
/// block) is what the -d trace shows and what a name rule reads from a
/// non-string form. Most attributes never need it, so the dump fields are
/// made only when `text()` is first asked for.
struct AttributeValue {
  std::array<std::uint8_t, kValueAreaBytes> area{};
  std::uint32_t length = 0;  // bytes the value occupies in the section
  std::uint32_t form = 0;    // the form actually read (after DW_FORM_indirect)
  std::size_t area_written = 0;  // leading bytes of `area` that may be non-zero

  /// Empties the area, the text and the length before the next attribute
  /// (only the bytes the last value wrote need clearing). Most values are
  /// numbers of at most eight bytes: those are emptied with one fixed-size
  /// store. (Inline: every attribute the rules read starts here.)
  void Clear() {
    if (area_written <= kShortAreaBytes) {
      std::memset(area.data(), 0, kShortAreaBytes);
    } else {
      std::fill_n(area.begin(), area_written, std::uint8_t{0});
    }
    area_written = 0;
    text_.clear();
    source_ = TextSource::kReady;
    length = 0;
    form = 0;
  }
  /// The first 32-bit number of the area.
  std::uint32_t Number() const;
  /// Stores a number of `bytes` (4 or 8) bytes at the start of the area.
  void SetNumber(std::uint64_t number, std::size_t bytes) {
    // The area keeps numbers least significant byte first, as they lie in
    // memory on a little-endian machine: there one copy stores them.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(area.data(), &number, bytes);
    } else {
      for (std::size_t i = 0; i < bytes; ++i) area[i] = static_cast<std::uint8_t>(number >> (8 * i));
    }
    area_written = std::max(area_written, bytes);
  }
  /// A reader over the area in the file's byte order (for block operations).
  ByteReader AreaReader(std::uint32_t byte_order_flag) const;
  /// The value's text, at most kValueTextChars characters.
  const std::string& text() const;
  /// The same characters without a copy of a string form's text.
  std::string_view text_view() const;

  /// The text is these characters of the image (a string form); they are
  /// read where they stand, so the image must outlive the value.
  void SetImageText(std::string_view characters);
  /// The text is `count` one-byte dump fields of the image from `pos`.
  void SetDumpText(const ByteReader& reader, std::size_t pos, std::size_t count) {
    text_.clear();
    dump_reader_ = reader;
    dump_pos_ = pos;
    dump_count_ = count;
    source_ = TextSource::kDump;
  }
  /// The text is the number in hexadecimal, "0x%X" (a LEB128 form).
  void SetHexText(std::uint32_t number);

 private:
  static constexpr std::size_t kShortAreaBytes = 8;
  enum class TextSource : std::uint8_t { kReady, kDump, kHex, kImage };
  mutable std::string text_;
  std::string_view image_text_;
  mutable TextSource source_ = TextSource::kReady;
  ByteReader dump_reader_;
  std::size_t dump_pos_ = 0;
  std::size_t dump_count_ = 0;
  std::uint32_t hex_number_ = 0;
};

namespace attribute_reader_detail {

// The numbers of one, two or four bytes whose width the form alone fixes
// (most values of a vendor unit): their width is known before the read, so
// the read takes no turn by width.
enum class FixedWidth : std::uint8_t { kOther, kOne, kTwo, kFour };

constexpr FixedWidth FixedWidthOf(const FormInfo& info) {
  const std::size_t bytes = info.size == FormSize::kFixed    ? info.bytes
                            : info.size == FormSize::kOffset ? FormParams{}.offset_size
                                                             : 0;
  switch (bytes) {
    case 1: return FixedWidth::kOne;
    case 2: return FixedWidth::kTwo;
    case 4: return FixedWidth::kFour;
    default: return FixedWidth::kOther;
  }
}

inline constexpr auto kVendorFixedWidths = [] {
  std::array<FixedWidth, form_table_detail::kStandardForms.size()> widths{};
  for (std::uint32_t form = 0; form < widths.size(); ++form) {
    widths[form] = FixedWidthOf(DescribeForm(form, FormDialect::kVendor));
  }
  return widths;
}();

// A number of `size` bytes in the file's order, with its dump fields.
inline std::size_t ReadFixedNumber(const ByteReader& reader, AttributeValue& value,
                                   std::size_t pos, unsigned size) {
  std::uint64_t number = 0;
  const std::size_t next = reader.ReadField(number, pos, size);
  value.SetNumber(number, 4);
  value.SetDumpText(reader, pos, size);
  value.length = size;
  return next;
}

}  // namespace attribute_reader_detail

/// ReadAttribute for every form: DW_FORM_indirect followed, then the form
/// table's row read.
std::size_t ReadAttributeByForm(const ByteReader& reader, std::uint32_t address_size,
                                std::uint32_t form, AttributeValue& value, std::size_t pos);

/// Reads one value of `form` at `pos` into `value` as the vendor compilers'
/// units hold it; returns the position after it. The sizes come from the
/// form table (form_table.h); a form they do not use (after DWARF 2) or an
/// unknown one reads nothing and returns `pos`. Blocks keep
/// their first 256 bytes, strings their first 256 characters, but the
/// position always moves past the whole value. (Inline for the numbers of
/// one, two or four bytes, which most attributes are.)
inline std::size_t ReadAttribute(const ByteReader& reader, std::uint32_t address_size,
                                 std::uint32_t form, AttributeValue& value, std::size_t pos) {
  using namespace attribute_reader_detail;
  if (form < kVendorFixedWidths.size()) {
    switch (kVendorFixedWidths[form]) {
      case FixedWidth::kOne: value.form = form; return ReadFixedNumber(reader, value, pos, 1);
      case FixedWidth::kTwo: value.form = form; return ReadFixedNumber(reader, value, pos, 2);
      case FixedWidth::kFour: value.form = form; return ReadFixedNumber(reader, value, pos, 4);
      case FixedWidth::kOther: break;
    }
  }
  return ReadAttributeByForm(reader, address_size, form, value, pos);
}

/// Follows a chain of DW_FORM_indirect codes at `pos` to the form actually
/// there, moving `pos` past the codes; false when the chain runs into the
/// end of the image.
bool FollowIndirect(const ByteReader& reader, std::uint32_t& form, std::size_t& pos);

/// Steps over one value of `form` at `pos` as ReadAttribute reads it, without
/// keeping it; returns the position after it and sets `form_read` to the form
/// actually there (after DW_FORM_indirect). Passes that only need to know
/// where entries end take this instead.
std::size_t SkipAttribute(const ByteReader& reader, std::uint32_t address_size, std::uint32_t form,
                          std::size_t pos, std::uint32_t& form_read);

}  // namespace quenmar::dwarf
