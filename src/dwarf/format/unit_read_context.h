#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "dwarf/format/abbrev_directory.h"
#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/foreign_forms.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_chain.h"

namespace quenmar::dwarf {

/// How the entries of one unit are read: made once per unit from its chain
/// entry (header and compile-unit entry) and handed to every reader of the
/// unit's entries, attribute values, operations and location lists. The
/// differences between the vendor compilers' units and those of GCC and
/// LLVM are named here by what they change, decided once from the unit's
/// dialect.
struct UnitReadContext {
  UnitHeader header{};
  UnitDialect dialect{};
  /// Where the unit's entries end: its unit_length cut to the section.
  std::size_t entries_end = 0;
  /// The size of addresses in the unit's values (the run's, from the first
  /// unit header, as every unit of the run is read with it).
  std::uint32_t address_size = 4;
  const LaterSections* later = nullptr;

  std::uint32_t version() const { return header.version; }

  // Reading the unit's bytes.
  /// Every form of DWARF 2 to 5, handed to the rules in the shape of the
  /// vendor form that means the same; vendor units read the vendor forms.
  bool reads_standard_forms() const { return dialect.foreign; }
  /// Abbreviations are kept by whole code and tag, not by their first byte.
  bool keeps_abbreviations_by_code() const { return dialect.foreign; }
  /// Expressions are decoded with the operations of DWARF 3 to 5 and the
  /// GNU extensions, and their addresses may name .debug_addr entries.
  bool decodes_standard_operations() const { return dialect.foreign; }
  /// A frame base of DW_OP_call_frame_cfa is the CFA, which the function's
  /// call-frame rules place.
  bool has_call_frame_frame_base() const { return dialect.foreign; }
  /// Every operation of an expression decides where the value is (a
  /// computed value or pieces have no place); vendor units look at the
  /// first operation alone.
  bool places_by_whole_expression() const { return dialect.foreign; }
  /// Location lists are .debug_loclists lists (DWARF 5) rather than
  /// .debug_loc lists.
  bool lists_in_loclists() const { return dialect.foreign && dialect.version >= 5; }

  // The conversion rules.
  /// Sizes, offsets and bounds may be of any constant form.
  bool takes_any_constant_form() const { return dialect.foreign; }
  /// DW_AT_high_pc may be a length, DW_AT_ranges and DW_AT_specification or
  /// DW_AT_abstract_origin apply, and the program kind is decided once the
  /// whole entry is read.
  bool reads_standard_program_attributes() const { return dialect.foreign; }
  /// DW_AT_type may come first in a member or array entry: its place, size
  /// and dimensions stay on the entry's own record wherever the type's
  /// members took the current index.
  bool keeps_places_on_the_entry_record() const { return dialect.foreign; }
  /// A subprogram's range, frame base and CFA rules are those of its own
  /// attributes, in whatever order they come: each entry starts with none
  /// (LLVM writes DW_AT_decl_file after them, a concrete instance has no
  /// DW_AT_decl_file).
  bool starts_each_function_afresh() const { return dialect.foreign; }
  /// A local holds over the range of the lexical block or inlined call
  /// whose child it is (a list of ranges: its lowest start to its highest
  /// end), else over its function's, under its function's frame base and
  /// CFA rules, also where a function nested in that one came before it.
  bool holds_locals_over_their_scope() const { return dialect.foreign; }
  /// Base types are named in GCC's spelling ("long unsigned int"), shown in
  /// the vendor compilers' ("Ulong").
  bool respells_integer_names() const { return dialect.foreign; }
  /// A structure declared without children has no members after it, and a
  /// member without a place lies at its structure's start (union members).
  bool reads_standard_members() const { return dialect.foreign; }
  /// DW_TAG_restrict_type and DW_TAG_atomic_type are followed like
  /// DW_TAG_const_type.
  bool follows_later_qualifiers() const { return dialect.foreign; }
  /// A subrange without attributes is an array of unknown bound, not a
  /// reason to drop the symbol.
  bool keeps_unbounded_subranges() const { return dialect.foreign; }
  /// A symbol without an address takes one from the ELF symbol of exactly
  /// its name, never from one whose name only begins with it (a GCC clone).
  bool finds_elf_symbols_by_exact_name() const { return dialect.foreign; }
  /// A function whose entry address carries a GCC clone's ELF symbol
  /// (f.part.0, f.isra.0, f.constprop.0, f.cold) is named after it, and is
  /// a static program when that symbol is local.
  bool names_clones_after_their_elf_symbols() const { return dialect.foreign; }
  /// An abstract instance (DW_AT_inline) without code of its own is no
  /// function of the program: its concrete instances are.
  bool skips_abstract_instances() const { return dialect.foreign; }
  /// The member scan of a structure, union or class takes its own direct
  /// DW_TAG_member children only, stepping over every nested entry (types,
  /// functions, template parameters) with its children; static data
  /// members (declared with DW_AT_external or DW_AT_declaration) are
  /// variables, not members.
  bool scans_direct_members() const { return dialect.foreign; }
  /// A member without a name whose type is a structure or union (an
  /// anonymous member, C11) writes no record: its fields are listed as the
  /// enclosing structure's, at their offsets in it.
  bool flattens_anonymous_members() const { return dialect.foreign; }
  /// DW_TAG_class_type is a structure; a DW_TAG_inheritance is a member at
  /// its offset named after its base class, with the base's members.
  bool reads_classes() const { return dialect.foreign; }
  /// A function or variable declared inside a namespace, class, structure or
  /// union is named with its enclosing scopes ("ns::cls::name").
  bool qualifies_names() const { return dialect.foreign; }
  /// A function's DW_AT_name is its name alone ("operator()"): it is not cut
  /// at its first "(" as a vendor name carrying its signature is.
  bool keeps_whole_function_names() const { return dialect.foreign; }
  /// DW_TAG_reference_type and DW_TAG_rvalue_reference_type hold an
  /// address: they carry POINTER.
  bool references_are_pointers() const { return dialect.foreign; }
  /// A pointer type without DW_AT_type points to void, and an unnamed
  /// enumeration is still an enumeration: their symbols are kept.
  bool keeps_void_pointers_and_unnamed_enums() const { return dialect.foreign; }

  /// The value reader of a unit that reads standard forms.
  ForeignForms forms() const { return ForeignForms{dialect, *later, address_size}; }
};

/// The read context of `unit` in a .debug_info section ending at `section_end`.
UnitReadContext MakeUnitReadContext(const ChainUnit& unit, std::size_t section_end,
                                    std::uint32_t address_size, const LaterSections& later);

/// Reads one attribute value as the unit's dialect says.
std::size_t ReadUnitAttribute(const UnitReadContext& unit, const ByteReader& reader,
                              const AttributeSpec& pair, AttributeValue& value, std::size_t pos);
/// Steps over one attribute value as the unit's dialect says; `form_read` is
/// the form actually there.
std::size_t SkipUnitAttribute(const UnitReadContext& unit, const ByteReader& reader,
                              std::uint32_t form, std::size_t pos, std::uint32_t& form_read);

/// Reads the abbreviation code at `pos`; `decl` is its declaration in
/// `abbrevs` or null (code 0, unknown, or at the unit's end). Returns the
/// position after it; scans never leave the unit.
std::size_t ReadEntryCode(const UnitReadContext& unit, const ByteReader& reader,
                          const AbbrevDirectory& abbrevs, std::size_t pos, std::uint32_t& code,
                          const Declaration*& decl);

}  // namespace quenmar::dwarf
