#pragma once
// Builds .debug_info, .debug_abbrev and .debug_loc contents for tests, and
// the sections that DWARF 4/5 units of GCC and LLVM refer to.
//
//   DwarfBuilder dw(/*big_endian=*/true);
//   auto& abbrevs = dw.AddAbbrevTable();
//   abbrevs.Add(1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
//   abbrevs.Add(2, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string},
//                                           {DW_AT_byte_size, DW_FORM_data1}});
//   abbrevs.Add(3, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string},
//                                           {DW_AT_type, DW_FORM_ref_addr}});
//   auto& unit = dw.AddUnit(abbrevs);            // DWARF 2 unless given
//   unit.Entry(1, {Str("a.c")});
//   unit.Entry(2, {Str("int"), Num(4)}, "int");  // labelled "int"
//   unit.Entry(3, {Str("g"), Ref("int")});       // DW_FORM_ref_addr -> "int"
//   unit.Null();
//   elf_builder.AddSection(".debug_info", dw.InfoBytes());
//
// Values are encoded by the form their abbreviation gives (looked up by code
// in the unit's table): Num for numbers and flags, Str for strings, Block
// for block forms, Ref for a labelled entry (DW_FORM_ref_addr: offset from
// the start of .debug_info; ref1/2/4/udata: offset from the unit start).
// Indirect(form, value) writes a DW_FORM_indirect value. Labels are resolved
// when the bytes are built, so an entry may refer forward or to other units.
//
// The forms of later DWARF fill the builder's own sections:
//   strp / line_strp with Str: the text goes into .debug_str / .debug_line_str
//     (with Num: the offset as given);
//   strx, strx1-4 with Str: the text goes into .debug_str and its offset into
//     the .debug_str_offsets table (after its 8-byte header);
//   addrx, addrx1-4 with Num: the address goes into the .debug_addr table
//     (after its 8-byte header);
//   Index(n) writes n itself for any indexed form (an index past the table);
//   ref_sup4/8, strp_sup, GNU_ref_alt, GNU_strp_alt, GNU_addr_index and
//     GNU_str_index write the Num as given (nothing of another file);
//   exprloc takes a Block, data16 a Block of 16 bytes, ref_sig8 a Num,
//   flag_present and implicit_const take no value in the entry (give Num(0)
//   to keep the values in step with the declaration).
// Other sections (.debug_ranges, .debug_rnglists, ...) are set by name.
//
//   auto& unit = dw.AddUnit(abbrevs, 5);         // DW_UT_compile header
//   dw.AddTypeUnit(abbrevs, 0x1234).Entry(...);  // DW_UT_type header
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "elf/elf_file.h"
#include "support/elf_builder.h"

namespace quenmar::testing {

/// One attribute value for DwarfBuilder entries.
struct DwarfValue {
  enum class Kind { kNumber, kText, kBlock, kLabel, kIndex };
  Kind kind = Kind::kNumber;
  std::uint64_t number = 0;
  std::int64_t signed_number = 0;
  std::string text;
  std::vector<std::uint8_t> block;
  std::string label;
  std::uint32_t indirect_form = 0;  // non-zero: written as DW_FORM_indirect + this form
};

DwarfValue Num(std::uint64_t number);
/// A signed number (for DW_FORM_sdata).
DwarfValue SNum(std::int64_t number);
DwarfValue Str(const std::string& text);
DwarfValue Block(const std::vector<std::uint8_t>& bytes);
DwarfValue Ref(const std::string& label);
DwarfValue Indirect(std::uint32_t form, DwarfValue value);
/// An index or offset written as it is, with no table entry behind it.
DwarfValue Index(std::uint64_t index);

/// The declarations of one abbreviation table.
class AbbrevTable {
 public:
  struct AttributeForm {
    AttributeForm(std::uint32_t attribute_code, std::uint32_t form_code,
                  std::int32_t implicit_value = 0)
        : attribute(attribute_code), form(form_code), implicit_const(implicit_value) {}
    std::uint32_t attribute;
    std::uint32_t form;
    /// Written after the form when it is DW_FORM_implicit_const.
    std::int32_t implicit_const;
  };
  struct Declaration {
    std::uint32_t code;
    std::uint32_t tag;
    bool children;
    std::vector<AttributeForm> attribute_specs;
  };
  AbbrevTable& Add(std::uint32_t code, std::uint32_t tag, bool children,
                   const std::vector<AttributeForm>& attribute_specs);
  /// Raw bytes appended after the declarations (before the ending zero), for
  /// malformed tables; `terminate` false leaves the table's final zero off.
  AbbrevTable& AppendRaw(const std::vector<std::uint8_t>& bytes, bool terminate = true);
  /// The declaration with `code`; the last one added wins.
  const Declaration* Find(std::uint32_t code) const;
  void Write(ByteWriter& out) const;

 private:
  std::vector<Declaration> declarations_;
  std::vector<std::uint8_t> raw_;
  bool terminate_ = true;
};

/// One compilation unit: its header fields and its entries in order.
class DwarfUnit {
 public:
  DwarfUnit(const AbbrevTable& table, std::uint16_t version) : table_(&table), version_(version) {}
  /// An entry with abbreviation `code`; `values` follow the declaration's
  /// attribute/form pairs. `label` names the entry for Ref values.
  DwarfUnit& Entry(std::uint32_t code, const std::vector<DwarfValue>& values,
                   const std::string& label = "");
  /// A null entry (code 0), the end of a child list.
  DwarfUnit& Null();
  /// Raw bytes in the entry stream.
  DwarfUnit& Raw(const std::vector<std::uint8_t>& bytes);
  /// Replaces the computed unit_length (bad input).
  DwarfUnit& SetLength(std::uint32_t length);
  /// Replaces the abbreviation offset (bad input).
  DwarfUnit& SetAbbrevOffset(std::uint32_t offset);
  /// The DW_UT_* of a DWARF 5 header (DW_UT_compile unless set); a type
  /// unit's header also holds its signature and type offset.
  DwarfUnit& SetUnitType(std::uint8_t unit_type, std::uint64_t signature = 0,
                         std::uint32_t type_offset = 0);

 private:
  friend class DwarfBuilder;
  struct Item {
    std::uint32_t code = 0;
    std::vector<DwarfValue> values;
    std::string label;
    std::vector<std::uint8_t> raw;
    bool is_raw = false;
  };
  const AbbrevTable* table_;
  std::uint16_t version_;
  std::uint8_t unit_type_ = 1;
  std::uint64_t signature_ = 0;
  std::uint32_t type_offset_ = 0;
  std::vector<Item> items_;
  bool length_override_ = false;
  std::uint32_t length_ = 0;
  bool abbrev_override_ = false;
  std::uint32_t abbrev_offset_ = 0;
};

/// Where the built sections lie in a plain image made by BuildImage.
struct DwarfImage {
  std::vector<std::uint8_t> bytes;
  // sections 1 .debug_info, 2 .debug_abbrev, 3 .debug_loc (when given), then
  // the later sections that are not empty, in the order of kLaterSections
  elf::ElfFile elf;
};

class DwarfBuilder {
 public:
  explicit DwarfBuilder(bool big_endian = true, std::uint8_t address_size = 4)
      : big_endian_(big_endian), address_size_(address_size) {}

  AbbrevTable& AddAbbrevTable();
  DwarfUnit& AddUnit(const AbbrevTable& table, std::uint16_t version = 2);
  /// A DWARF 5 type unit (DW_UT_type) with `signature`; its type offset
  /// points at its first entry.
  DwarfUnit& AddTypeUnit(const AbbrevTable& table, std::uint64_t signature);
  /// The .debug_loc contents (optional).
  void SetLoc(const std::vector<std::uint8_t>& bytes) { loc_ = bytes; }
  /// The contents of a later section the values do not fill (".debug_ranges",
  /// ".debug_rnglists", ".debug_loclists"); also replaces a filled one.
  void SetSection(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    set_sections_[name] = bytes;
  }

  /// The later sections by name, as the values and SetSection made them:
  /// only those that are not empty.
  std::map<std::string, std::vector<std::uint8_t>> LaterSectionBytes() const;

  std::vector<std::uint8_t> InfoBytes() const;
  std::vector<std::uint8_t> AbbrevBytes() const;
  const std::vector<std::uint8_t>& LocBytes() const { return loc_; }
  /// The offset in .debug_info of a labelled entry (its abbreviation code).
  std::uint32_t Offset(const std::string& label) const;
  /// The offset of unit `n` in .debug_info.
  std::uint32_t UnitOffset(std::size_t n) const;

  /// Adds .debug_info, .debug_abbrev and (when set) .debug_loc and the later
  /// sections to an ELF image.
  void AddTo(ElfBuilder& elf) const;
  /// A plain image holding `lead` filler bytes, then .debug_info, .debug_abbrev
  /// and .debug_loc, with an ElfFile filled by hand as GetSection would.
  DwarfImage BuildImage(std::uint32_t e_machine = elf::kMachineSh, std::size_t lead = 64) const;

  bool big_endian() const { return big_endian_; }
  std::uint8_t address_size() const { return address_size_; }

 private:
  // Strings and addresses the values put into the later sections.
  struct Tables {
    std::vector<std::uint8_t> str;
    std::vector<std::uint8_t> line_str;
    std::vector<std::uint32_t> str_offsets;
    std::vector<std::uint64_t> addresses;
  };
  struct Layout {
    std::vector<std::uint8_t> info;
    std::map<std::string, std::uint32_t> labels;
    std::vector<std::uint32_t> unit_offsets;
    Tables tables;
  };
  Layout Lay() const;
  void WriteUnitHeader(ByteWriter& out, const DwarfUnit& unit, std::uint32_t table_offset) const;
  void WriteValue(ByteWriter& out, std::uint32_t form, const DwarfValue& value,
                  std::uint32_t unit_offset, const Layout* resolved, Tables& tables) const;
  std::uint64_t LaterValue(std::uint32_t form, const DwarfValue& value, Tables& tables) const;
  std::vector<std::uint32_t> AbbrevOffsets() const;

  bool big_endian_;
  std::uint8_t address_size_;
  std::deque<AbbrevTable> tables_;
  std::deque<DwarfUnit> units_;
  std::vector<std::uint8_t> loc_;
  std::map<std::string, std::vector<std::uint8_t>> set_sections_;
};

/// The later DWARF sections a builder image may hold, in section order.
inline constexpr const char* kLaterSections[] = {
    ".debug_str", ".debug_line_str", ".debug_str_offsets", ".debug_addr",
    ".debug_ranges", ".debug_rnglists", ".debug_loclists"};

}  // namespace quenmar::testing
