#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "common/inline_hints.h"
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

namespace foreign_forms_detail {

// A form whose value means in these units what it means in the vendor
// compilers' (unknown forms included, which read nothing either way): all
// DWARF 2 forms but the unit-relative references and strp.
inline constexpr bool ReadsAsVendorForm(std::uint32_t form, const FormInfo& info) {
  if (info.size == FormSize::kNone) return true;
  if (!info.vendor) return false;
  return form == kFormRefAddr || (info.form_class != FormClass::kReference && form != kFormStrp);
}

// How a foreign unit's value of a form is read, from the form's row.
enum class ForeignRead : std::uint8_t { kVendor, kExprloc, kImplicitConst, kFlagPresent, kIndex };

inline constexpr ForeignRead ForeignReadOf(std::uint32_t form) {
  const FormInfo info = DescribeForm(form, FormDialect::kForeign);
  if (info.form_class == FormClass::kExprloc) return ForeignRead::kExprloc;
  if (info.size == FormSize::kImplicitConst) return ForeignRead::kImplicitConst;
  if (form == kFormFlagPresent) return ForeignRead::kFlagPresent;
  return ReadsAsVendorForm(form, info) ? ForeignRead::kVendor : ForeignRead::kIndex;
}

// The standard forms' ways, made once at compile time; GCC's own forms
// (codes above the table) are looked up as they come.
inline constexpr auto kForeignReads = [] {
  std::array<ForeignRead, form_table_detail::kStandardForms.size()> reads{};
  for (std::uint32_t form = 0; form < reads.size(); ++form) reads[form] = ForeignReadOf(form);
  return reads;
}();

// A unit-relative reference as the rules take it: a DW_FORM_ref_addr
// offset in the section.
inline void SetUnitReference(const ForeignForms& forms, std::uint32_t index,
                             AttributeValue& value) {
  value.SetNumber(forms.dialect.unit_offset + index, 4);
  value.form = kFormRefAddr;
}

// The reads the attribute conversion meets most: numbers of one, two or
// four bytes that read as the vendor forms do, and the unit references of
// as many bytes.
enum class FastRead : std::uint8_t { kOther, kNumber, kUnitReference };
struct FastForm {
  FastRead read = FastRead::kOther;
  std::uint8_t bytes = 0;
};

inline constexpr auto kFastForms = [] {
  using attribute_reader_detail::FixedWidth;
  std::array<FastForm, form_table_detail::kStandardForms.size()> forms{};
  for (std::uint32_t form = 0; form < forms.size(); ++form) {
    const FixedWidth width = attribute_reader_detail::kVendorFixedWidths[form];
    const std::uint8_t bytes = width == FixedWidth::kOne    ? 1
                               : width == FixedWidth::kTwo  ? 2
                               : width == FixedWidth::kFour ? 4
                                                            : 0;
    if (ForeignReadOf(form) == ForeignRead::kVendor && bytes != 0) {
      forms[form] = {FastRead::kNumber, bytes};
    }
  }
  forms[kFormRef1] = {FastRead::kUnitReference, 1};
  forms[kFormRef2] = {FastRead::kUnitReference, 2};
  forms[kFormRef4] = {FastRead::kUnitReference, 4};
  return forms;
}();
static_assert(ForeignReadOf(kFormRef1) == ForeignRead::kIndex &&
              ForeignReadOf(kFormRef2) == ForeignRead::kIndex &&
              ForeignReadOf(kFormRef4) == ForeignRead::kIndex);

// As ReadForeignAttributeByForm reads an index form: the form, its bytes
// and their dump, then the value the rules take.
inline std::size_t ReadUnitReference(const ByteReader& reader, const ForeignForms& forms,
                                     std::uint32_t form, AttributeValue& value, std::size_t pos,
                                     unsigned bytes) {
  std::uint32_t index = 0;
  reader.ReadField(index, pos, bytes);
  value.form = form;
  value.length = bytes;
  value.SetDumpText(reader, pos, bytes);
  SetUnitReference(forms, index, value);
  return pos + bytes;
}

// The bytes of a standard form's value when the form alone fixes them
// (kVaryingBytes otherwise: LEB128 numbers, blocks, strings, addresses).
inline constexpr std::uint8_t kVaryingBytes = 0xFF;
inline constexpr auto kForeignFixedBytes = [] {
  std::array<std::uint8_t, form_table_detail::kStandardForms.size()> bytes{};
  for (std::uint32_t form = 0; form < bytes.size(); ++form) {
    const FormInfo info = DescribeForm(form, FormDialect::kForeign);
    bytes[form] = info.size == FormSize::kFixed ? info.bytes
                  : info.size == FormSize::kOffset
                      ? static_cast<std::uint8_t>(FormParams{}.offset_size)
                      : kVaryingBytes;
  }
  return bytes;
}();

}  // namespace foreign_forms_detail

/// ReadForeignAttribute for every form (DW_FORM_indirect followed).
QUENMAR_NOINLINE std::size_t ReadForeignAttributeByForm(const ByteReader& reader,
                                                        const ForeignForms& forms,
                                                        const AttributeSpec& pair,
                                                        AttributeValue& value, std::size_t pos);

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
/// (Inline for the numbers and unit references of one, two or four bytes,
/// which most attributes are.)
inline std::size_t ReadForeignAttribute(const ByteReader& reader, const ForeignForms& forms,
                                        const AttributeSpec& pair, AttributeValue& value,
                                        std::size_t pos) {
  using namespace foreign_forms_detail;
  const std::uint32_t form = pair.form;
  if (form < kFastForms.size()) {
    const FastForm fast = kFastForms[form];
    if (fast.read == FastRead::kNumber) {
      value.form = form;
      switch (fast.bytes) {
        case 1:
          return attribute_reader_detail::ReadFixedNumber(reader, value, pos, 1);
        case 2:
          return attribute_reader_detail::ReadFixedNumber(reader, value, pos, 2);
        default:
          return attribute_reader_detail::ReadFixedNumber(reader, value, pos, 4);
      }
    }
    if (fast.read == FastRead::kUnitReference) {
      switch (fast.bytes) {
        case 1:
          return ReadUnitReference(reader, forms, form, value, pos, 1);
        case 2:
          return ReadUnitReference(reader, forms, form, value, pos, 2);
        default:
          return ReadUnitReference(reader, forms, form, value, pos, 4);
      }
    }
  }
  return ReadForeignAttributeByForm(reader, forms, pair, value, pos);
}

/// SkipForeignAttribute for every form (DW_FORM_indirect followed).
QUENMAR_NOINLINE std::size_t SkipForeignAttributeByForm(const ByteReader& reader,
                                                        std::uint32_t address_size,
                                                        std::uint32_t form, std::size_t pos,
                                                        std::uint32_t& form_read);

/// Steps over one value of a foreign unit; `form_read` is the form actually
/// there (after DW_FORM_indirect). (Inline for the forms whose value has a
/// size of its own.)
inline std::size_t SkipForeignAttribute(const ByteReader& reader, std::uint32_t address_size,
                                        std::uint32_t form, std::size_t pos,
                                        std::uint32_t& form_read) {
  using namespace foreign_forms_detail;
  if (form < kForeignFixedBytes.size() && kForeignFixedBytes[form] != kVaryingBytes) {
    form_read = form;
    return pos + kForeignFixedBytes[form];
  }
  return SkipForeignAttributeByForm(reader, address_size, form, pos, form_read);
}

/// The address at `index` of the unit's .debug_addr table (DWARF 5).
std::uint32_t IndexedAddress(const ForeignForms& forms, std::uint32_t index);

/// A form whose value is a reference to another entry of the unit or section.
bool IsReferenceForm(std::uint32_t form);

}  // namespace quenmar::dwarf
