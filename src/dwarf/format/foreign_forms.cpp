#include "dwarf/format/foreign_forms.h"

#include <algorithm>
#include <array>

#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {
namespace {

using foreign_forms_detail::ForeignRead;
using foreign_forms_detail::ForeignReadOf;
using foreign_forms_detail::kForeignReads;

// A dump field "0xAB " is five characters; the text holds the whole fields
// that fit.
constexpr std::size_t kMaxDumpBytes = kValueTextChars / 5;

// An unsigned number of 1 to 4 bytes (3 included) in the file's order; the
// widths the reader has fields of are read as one field.
std::uint32_t ReadUnsigned(const ByteReader& reader, std::size_t pos, std::size_t width) {
  std::uint32_t number = 0;
  if (width == 1 || width == 2 || width == 4) {
    reader.ReadField(number, pos, static_cast<unsigned>(width));
    return number;
  }
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint32_t byte = reader.U8(pos + i);
    number = reader.big_endian() ? number << 8 | byte : number | byte << (8 * i);
  }
  return number;
}

// The index or offset a form holds, and the position after it. Of an
// eight-byte value the half that holds the low bits is kept.
std::size_t ReadIndex(const ByteReader& reader, const FormInfo& info, const FormParams& params,
                      std::size_t pos, std::uint32_t& index) {
  if (info.size == FormSize::kUleb128) return reader.ReadULEB128(index, pos);
  const std::size_t width = FixedFormByteSize(info, params);
  index = ReadUnsigned(reader, pos, std::min<std::size_t>(width, 4));
  if (width == 8 && reader.big_endian()) index = ReadUnsigned(reader, pos + 4, 4);
  return pos + width;
}

void SetString(AttributeValue& value, const SectionView& section, std::uint32_t offset) {
  // An offset outside the section gives an empty name.
  value.SetImageText(section.bytes.CString(offset).substr(0, kValueTextChars));
  // Marks the value as an inline string, so the rules need not know that the characters came from
  // another section.
  value.form = kFormString;
}

// An index past the offsets table names no string: its offset lies past
// any .debug_str, where a zero read would name the section's first string.
constexpr std::uint32_t kNoStringOffset = 0xFFFFFFFF;

std::uint32_t StringOffset(const ForeignForms& forms, std::uint32_t index) {
  // The index is widened before the multiplication, so that a large one does not wrap at 32 bits
  // where size_t is wider.
  const std::size_t at = std::size_t{forms.dialect.str_offsets_base} + std::size_t{index} * 4;
  // The whole 4-byte slot must fit: with base 8 and index 2 the slot starts at 16, and the section
  // needs at least 20 bytes.
  if (at + 4 > forms.later.str_offsets.size()) return kNoStringOffset;
  return forms.later.str_offsets.bytes.U32At(at);
}

// loclistx and rnglistx: the offset table after the list section's header
// gives each list's place relative to the base.
std::uint32_t ListOffset(const SectionView& section, std::uint32_t base, std::uint32_t index) {
  // With base 12 and index 1 the slot is at 16; a 20 stored there gives offset 32.
  return base + section.bytes.U32At(std::size_t{base} + std::size_t{index} * 4);
}

// Leaves the text and the length alone, so the dump of the bytes in the entry stays as the value's
// text.
void SetOffsetNumber(AttributeValue& value, std::uint32_t number, std::uint32_t as_form) {
  value.SetNumber(number, 4);
  value.form = as_form;
}

// Forms whose value the rules take in the shape of a vendor form.
void Normalize(const ForeignForms& forms, std::uint32_t form, std::uint32_t index,
               AttributeValue& value) {
  switch (form) {
    case kFormRef1:
    case kFormRef2:
    case kFormRef4:
    case kFormRef8:
    case kFormRefUdata:
      return foreign_forms_detail::SetUnitReference(forms, index, value);
    case kFormStrp: return SetString(value, forms.later.str, index);
    case kFormLineStrp: return SetString(value, forms.later.line_str, index);
    case kFormStrx:
    case kFormStrx1:
    case kFormStrx2:
    case kFormStrx3:
    case kFormStrx4:
    case kFormGnuStrIndex: return SetString(value, forms.later.str, StringOffset(forms, index));
    case kFormAddrx:
    case kFormAddrx1:
    case kFormAddrx2:
    case kFormAddrx3:
    case kFormAddrx4:
    case kFormGnuAddrIndex: return SetOffsetNumber(value, IndexedAddress(forms, index), kFormAddr);
    case kFormSecOffset: return SetOffsetNumber(value, index, kFormData4);
    case kFormLoclistx:
      return SetOffsetNumber(
          value, ListOffset(forms.later.loclists, forms.dialect.loclists_base, index), kFormData4);
    case kFormRnglistx:
      return SetOffsetNumber(
          value, ListOffset(forms.later.rnglists, forms.dialect.rnglists_base, index), kFormData4);
    default: return;
  }
}

std::size_t ReadExprloc(const ByteReader& reader, AttributeValue& value, std::size_t pos) {
  std::uint32_t length = 0;
  const std::size_t start = reader.ReadULEB128(length, pos);
  // The area holds 256 bytes, so a longer expression is cut here, while the returned position
  // still passes all of it.
  const auto bytes = reader.Bytes(start, std::min<std::size_t>(length, kValueAreaBytes));
  std::copy(bytes.begin(), bytes.end(), value.area.begin());
  // Clear wipes only the bytes counted here, so the mark must cover everything just copied and
  // must not shrink.
  value.area_written = std::max(value.area_written, bytes.size());
  value.SetDumpText(reader, start, std::min<std::size_t>(length, kMaxDumpBytes));
  // Counts the expression alone, without the LEB128 length in front of it.
  value.length = length;
  value.form = kFormBlock1;
  return start + length;
}

ForeignRead ForeignReadFor(std::uint32_t form) {
  return form < kForeignReads.size() ? kForeignReads[form] : ForeignReadOf(form);
}

}  // namespace

std::uint32_t IndexedAddress(const ForeignForms& forms, std::uint32_t index) {
  std::uint32_t address = 0;
  // With base 8, 4-byte addresses and index 3, the address is read at 20.
  const std::size_t at = std::size_t{forms.dialect.addr_base} +
                         std::size_t{index} * forms.address_size;
  forms.later.addr.bytes.ReadField(address, at, forms.address_size);
  return address;
}

bool IsReferenceForm(std::uint32_t form) {
  return DescribeForm(form).form_class == FormClass::kReference;
}

QUENMAR_NOINLINE std::size_t ReadForeignAttributeByForm(const ByteReader& reader,
                                                        const ForeignForms& forms,
                                                        const AttributeSpec& pair,
                                                        AttributeValue& value, std::size_t pos) {
  std::uint32_t form = pair.form;
  if (!FollowIndirect(reader, form, pos)) return pos;
  switch (ForeignReadFor(form)) {
    case ForeignRead::kVendor: return ReadAttribute(reader, forms.address_size, form, value, pos);
    case ForeignRead::kExprloc: return ReadExprloc(reader, value, pos);
    case ForeignRead::kImplicitConst:
      value.SetNumber(static_cast<std::uint32_t>(pair.implicit_const), 4);
      value.SetHexText(static_cast<std::uint32_t>(pair.implicit_const));
      value.form = kFormSdata;
      return pos;
    case ForeignRead::kFlagPresent:
      value.SetNumber(1, 4);
      value.SetHexText(1);
      value.form = kFormFlag;
      return pos;
    case ForeignRead::kIndex: break;
  }
  const FormInfo info = DescribeForm(form, FormDialect::kForeign);
  std::uint32_t index = 0;
  const std::size_t next = ReadIndex(reader, info, FormParams{forms.address_size}, pos, index);
  value.form = form;
  value.length = static_cast<std::uint32_t>(next - pos);
  value.SetDumpText(reader, pos, std::min<std::size_t>(next - pos, kMaxDumpBytes));
  Normalize(forms, form, index, value);
  return next;
}

QUENMAR_NOINLINE std::size_t SkipForeignAttributeByForm(const ByteReader& reader,
                                                        std::uint32_t address_size,
                                                        std::uint32_t form, std::size_t pos,
                                                        std::uint32_t& form_read) {
  form_read = 0;
  if (!FollowIndirect(reader, form, pos)) return pos;
  form_read = form;
  return FormValueEnd(reader, DescribeForm(form, FormDialect::kForeign),
                      FormParams{address_size}, pos);
}

}  // namespace quenmar::dwarf
