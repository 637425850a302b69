#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/byte_reader.h"
#include "dwarf/format/dwarf_codes.h"

namespace quenmar::dwarf {

/// How the bytes of a form's value lie in an entry.
enum class FormSize : std::uint8_t {
  kNone,           // not a form of the dialect: nothing is read, the position stays
  kFixed,          // `bytes` bytes
  kAddress,        // the unit's address size
  kOffset,         // a section offset: 4 bytes in 32-bit DWARF
  kUleb128,
  kSleb128,
  kBlock,          // a length of `bytes` bytes, then as many bytes
  kBlockUleb128,   // a ULEB128 length, then as many bytes
  kString,         // characters up to a zero byte, the zero included
  kIndirect,       // a ULEB128 form code, then a value of that form
  kImplicitConst,  // nothing: the value stands in the abbreviation
};

/// What a form's value is: the classes of the DWARF standard, with the
/// references that leave the file's own .debug_info apart.
enum class FormClass : std::uint8_t {
  kNone,
  kAddress,           // an address, or its index into .debug_addr
  kBlock,
  kConstant,
  kExprloc,
  kFlag,
  kReference,         // another entry of .debug_info: unit-relative or a section offset
  kOutsideReference,  // a type unit's signature, an entry of a supplementary or alternate file
  kString,            // in place, or an offset or index of a string section
  kSectionOffset,     // a place in another section (sec_offset, loclistx, rnglistx)
  kIndirect,          // the form is named in the entry
};

/// The units a form is looked up for: the vendor compilers' read only the
/// forms of DWARF 2; GCC's and LLVM's read every form of the table.
enum class FormDialect : std::uint8_t { kVendor, kForeign };

/// One row of the form table.
struct FormInfo {
  FormSize size = FormSize::kNone;
  std::uint8_t bytes = 0;  // kFixed: the value's bytes; kBlock: the length's
  FormClass form_class = FormClass::kNone;
  bool vendor = false;  // a DWARF 2 form, read in the vendor compilers' units too
};

/// What a unit gives the size of a form's value (as LLVM's FormParams).
struct FormParams {
  std::uint32_t address_size = 4;
  std::uint32_t offset_size = 4;
};

namespace form_table_detail {

constexpr FormInfo Fixed(std::uint8_t bytes, FormClass form_class, bool vendor) {
  return {FormSize::kFixed, bytes, form_class, vendor};
}
constexpr FormInfo Sized(FormSize size, FormClass form_class, bool vendor) {
  return {size, 0, form_class, vendor};
}
constexpr FormInfo Block(std::uint8_t length_bytes) {
  return {FormSize::kBlock, length_bytes, FormClass::kBlock, true};
}

constexpr bool kDwarf2 = true;
constexpr bool kLater = false;
using S = FormSize;
using C = FormClass;

// Indexed by form code, DW_FORM_addr (0x01) to DW_FORM_addrx4 (0x2c).
inline constexpr std::array<FormInfo, 0x2d> kStandardForms = {{
    {},                                               // 0x00
    Sized(S::kAddress, C::kAddress, kDwarf2),         // addr
    {},                                               // 0x02: reserved
    Block(2),                                         // block2
    Block(4),                                         // block4
    Fixed(2, C::kConstant, kDwarf2),                  // data2
    Fixed(4, C::kConstant, kDwarf2),                  // data4
    Fixed(8, C::kConstant, kDwarf2),                  // data8
    Sized(S::kString, C::kString, kDwarf2),           // string
    Sized(S::kBlockUleb128, C::kBlock, kDwarf2),      // block
    Block(1),                                         // block1
    Fixed(1, C::kConstant, kDwarf2),                  // data1
    Fixed(1, C::kFlag, kDwarf2),                      // flag
    Sized(S::kSleb128, C::kConstant, kDwarf2),        // sdata
    Sized(S::kOffset, C::kString, kDwarf2),           // strp
    Sized(S::kUleb128, C::kConstant, kDwarf2),        // udata
    // ref_addr: an offset in every version read (DWARF 2 gives it the
    // address size, 4 on every target).
    Sized(S::kOffset, C::kReference, kDwarf2),        // ref_addr
    Fixed(1, C::kReference, kDwarf2),                 // ref1
    Fixed(2, C::kReference, kDwarf2),                 // ref2
    Fixed(4, C::kReference, kDwarf2),                 // ref4
    Fixed(8, C::kReference, kDwarf2),                 // ref8
    Sized(S::kUleb128, C::kReference, kDwarf2),       // ref_udata
    Sized(S::kIndirect, C::kIndirect, kDwarf2),       // indirect
    Sized(S::kOffset, C::kSectionOffset, kLater),     // sec_offset
    Sized(S::kBlockUleb128, C::kExprloc, kLater),     // exprloc
    Fixed(0, C::kFlag, kLater),                       // flag_present
    Sized(S::kUleb128, C::kString, kLater),           // strx
    Sized(S::kUleb128, C::kAddress, kLater),          // addrx
    Fixed(4, C::kOutsideReference, kLater),           // ref_sup4
    Sized(S::kOffset, C::kString, kLater),            // strp_sup
    Fixed(16, C::kConstant, kLater),                  // data16
    Sized(S::kOffset, C::kString, kLater),            // line_strp
    Fixed(8, C::kOutsideReference, kLater),           // ref_sig8
    Sized(S::kImplicitConst, C::kConstant, kLater),   // implicit_const
    Sized(S::kUleb128, C::kSectionOffset, kLater),    // loclistx
    Sized(S::kUleb128, C::kSectionOffset, kLater),    // rnglistx
    Fixed(8, C::kOutsideReference, kLater),           // ref_sup8
    Fixed(1, C::kString, kLater),                     // strx1
    Fixed(2, C::kString, kLater),                     // strx2
    Fixed(3, C::kString, kLater),                     // strx3
    Fixed(4, C::kString, kLater),                     // strx4
    Fixed(1, C::kAddress, kLater),                    // addrx1
    Fixed(2, C::kAddress, kLater),                    // addrx2
    Fixed(3, C::kAddress, kLater),                    // addrx3
    Fixed(4, C::kAddress, kLater),                    // addrx4
}};

// GCC's forms of split DWARF and of the alternate (dwz) file.
constexpr FormInfo GnuForm(std::uint32_t form) {
  switch (form) {
    case kFormGnuAddrIndex: return Sized(S::kUleb128, C::kAddress, kLater);
    case kFormGnuStrIndex: return Sized(S::kUleb128, C::kString, kLater);
    case kFormGnuRefAlt: return Sized(S::kOffset, C::kOutsideReference, kLater);
    case kFormGnuStrpAlt: return Sized(S::kOffset, C::kString, kLater);
    default: return {};
  }
}

}  // namespace form_table_detail

/// The row of `form` as the DWARF standard and GCC define it; an unknown
/// code has size kNone.
constexpr FormInfo DescribeForm(std::uint32_t form) {
  if (form < form_table_detail::kStandardForms.size()) {
    return form_table_detail::kStandardForms[form];
  }
  return form_table_detail::GnuForm(form);
}

/// The row of `form` in a unit of `dialect`: a vendor unit knows no form
/// after DWARF 2, which reads as unknown there.
constexpr FormInfo DescribeForm(std::uint32_t form, FormDialect dialect) {
  const FormInfo info = DescribeForm(form);
  return dialect == FormDialect::kVendor && !info.vendor ? FormInfo{} : info;
}

/// The bytes of a value whose size the form and unit fix (kFixed, kAddress,
/// kOffset); 0 for the others.
constexpr std::size_t FixedFormByteSize(const FormInfo& info, const FormParams& params) {
  switch (info.size) {
    case FormSize::kFixed: return info.bytes;
    case FormSize::kAddress: return params.address_size;
    case FormSize::kOffset: return params.offset_size;
    default: return 0;
  }
}

/// The position after the value at `pos` of a form that `info` describes
/// (DW_FORM_indirect already followed), as every reader of the form ends
/// it: a length or a number cut off by the image end ends where the
/// ByteReader leaves it; an unknown form reads nothing.
/// (Inline: the index pass and skipped entries step over every value.)
inline std::size_t FormValueEnd(const ByteReader& reader, const FormInfo& info,
                                const FormParams& params, std::size_t pos) {
  std::uint32_t length = 0;
  switch (info.size) {
    case FormSize::kFixed:
    case FormSize::kAddress:
    case FormSize::kOffset: return pos + FixedFormByteSize(info, params);
    case FormSize::kUleb128:
    case FormSize::kSleb128: return reader.ReadULEB128(length, pos);  // as many bytes either way
    case FormSize::kBlock: {
      const std::size_t start = reader.ReadField(length, pos, info.bytes);
      return start + length;
    }
    case FormSize::kBlockUleb128: {
      const std::size_t start = reader.ReadULEB128(length, pos);
      return start + length;
    }
    case FormSize::kString: return pos + reader.CString(pos).size() + 1;
    default: return pos;  // unknown, implicit_const, or an indirect code not followed
  }
}

/// Every form code of the table, in code order.
std::span<const std::uint32_t> TableForms();

}  // namespace quenmar::dwarf
