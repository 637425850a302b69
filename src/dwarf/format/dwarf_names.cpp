/*
 * Turns numeric DWARF codes into fixed-width labels for the trace output. Each of the four public
 * functions tests run.tracing() and then hands its own table, fallback name and column width to
 * WriteName, which looks the code up and rebuilds the caller's string. The tables are compile-time
 * constants and nothing is kept between calls, so the calls may come in any order. A code that its
 * table lacks still gives a label, made of the fallback name and the code.
 */
#include "dwarf/format/dwarf_names.h"

#include <cstdio>
#include <span>

namespace quenmar::dwarf {
namespace {

// One row of a name table. `dwarf3` decides whether the label carries the "{3}" mark between name
// and code. No code appears twice within a table, so the order of the rows does not affect the
// result.
struct NameEntry {
  std::uint32_t code;
  const char* name;
  bool dwarf3;
};

// The widths are minimums, since WriteName pads but never cuts. Each is one more than the longest
// label of its table, so at least one blank follows every label:
// "DW_AT_data_member_location(0x38)" has 32 characters and gets one blank to reach 33. A longer
// name added to a table needs a larger width here to keep the columns aligned.
constexpr std::size_t kAttributeWidth = 33;
// The longest label here is "DW_FORM_ref_udata(0x15)" with 23 characters.
constexpr std::size_t kFormWidth = 24;
// Set by "DW_TAG_unspecified_parameters(0x18)", which has 35 characters.
constexpr std::size_t kTagWidth = 36;
// Set by the label of code 0x08, which has 26 characters.
constexpr std::size_t kEncodingWidth = 27;

// "DW_AT_declaretion", "DW_TAG_compiler_unit" and "DW_ATE_undigned_char" are
// spelled as the viewer's trace has always shown them.
constexpr NameEntry kAttributes[] = {
    {0x02, "DW_AT_location", false},         {0x03, "DW_AT_name", false},
    {0x0b, "DW_AT_byte_size", false},        {0x0c, "DW_AT_bit_offset", false},
    {0x0d, "DW_AT_bit_size", false},         {0x10, "DW_AT_stmt_list", false},
    {0x11, "DW_AT_low_pc", false},           {0x12, "DW_AT_high_pc", false},
    {0x13, "DW_AT_language", false},         {0x1b, "DW_AT_comp_dir", false},
    {0x1c, "DW_AT_const_value", false},      {0x1d, "DW_AT_containing_type", false},
    {0x1e, "DW_AT_default_value", false},    {0x20, "DW_AT_inline", false},
    {0x25, "DW_AT_producer", false},         {0x27, "DW_AT_prototyped", false},
    {0x2a, "DW_AT_return_addr", false},      {0x2c, "DW_AT_start_scope", false},
    {0x31, "DW_AT_abstract_origin", false},  {0x32, "DW_AT_accessibility", false},
    {0x33, "DW_AT_address_class", false},    {0x34, "DW_AT_artificial", false},
    {0x37, "DW_AT_count", false},            {0x38, "DW_AT_data_member_location", false},
    {0x3a, "DW_AT_decl_file", false},        {0x3b, "DW_AT_decl_line", false},
    {0x3c, "DW_AT_declaretion", false},      {0x3e, "DW_AT_encoding", false},
    {0x3f, "DW_AT_external", false},         {0x40, "DW_AT_frame_base", false},
    {0x41, "DW_AT_friend", false},           {0x43, "DW_AT_macro_info", false},
    {0x45, "DW_AT_priority", false},         {0x47, "DW_AT_specification", false},
    {0x49, "DW_AT_type", false},             {0x4a, "DW_AT_use_location", false},
    {0x4c, "DW_AT_virtuality", false},       {0x4d, "DW_AT_vtable_elem_location", false},
    {0x4e, "DW_AT_allocated", true},         {0x4f, "DW_AT_associated", true},
    {0x50, "DW_AT_data_location", true},     {0x51, "DW_AT_byte_stride", true},
    {0x52, "DW_AT_entry_pc", true},          {0x53, "DW_AT_use_UTF8", true},
    {0x54, "DW_AT_extension", true},         {0x55, "DW_AT_ranges", true},
    {0x56, "DW_AT_trampoline", true},        {0x57, "DW_AT_call_column", true},
    {0x58, "DW_AT_call_file", true},         {0x59, "DW_AT_call_line", true},
    {0x5a, "DW_AT_description", true},       {0x5b, "DW_AT_binary_scale", true},
    {0x5c, "DW_AT_decimal_scale", true},     {0x5d, "DW_AT_small", true},
    {0x5e, "DW_AT_decimal_sign", true},      {0x5f, "DW_AT_digit_count", true},
    {0x60, "DW_AT_picture_string", true},    {0x61, "DW_AT_mutable", true},
    {0x62, "DW_AT_threads_scaled", true},    {0x63, "DW_AT_explicit", true},
    {0x64, "DW_AT_object_pointer", true},    {0x65, "DW_AT_endianity", true},
    {0x66, "DW_AT_elemental", true},         {0x67, "DW_AT_pure", true},
    {0x68, "DW_AT_recursive", true},
};

constexpr NameEntry kForms[] = {
    {0x01, "DW_FORM_addr", false},     {0x03, "DW_FORM_block2", false},
    {0x04, "DW_FORM_block4", false},   {0x05, "DW_FORM_data2", false},
    {0x06, "DW_FORM_data4", false},    {0x07, "DW_FORM_data8", false},
    {0x08, "DW_FORM_string", false},   {0x09, "DW_FORM_block", false},
    {0x0a, "DW_FORM_block1", false},   {0x0b, "DW_FORM_data1", false},
    {0x0c, "DW_FORM_flag", false},     {0x0d, "DW_FORM_sdata", false},
    {0x0e, "DW_FORM_strp", false},     {0x0f, "DW_FORM_udata", false},
    {0x10, "DW_FORM_ref_addr", false}, {0x11, "DW_FORM_ref1", false},
    {0x12, "DW_FORM_ref2", false},     {0x13, "DW_FORM_ref4", false},
    {0x14, "DW_FORM_ref8", false},     {0x15, "DW_FORM_ref_udata", false},
    {0x16, "DW_FORM_indirect", false},
};

constexpr NameEntry kTags[] = {
    {0x01, "DW_TAG_array_type", false},
    {0x02, "DW_TAG_class_type", false},
    {0x04, "DW_TAG_enumeration_type", false},
    {0x05, "DW_TAG_formal_parameter", false},
    {0x0a, "DW_TAG_label", false},
    {0x0b, "DW_TAG_lexical_block", false},
    {0x0d, "DW_TAG_member", false},
    {0x0f, "DW_TAG_pointer_type", false},
    {0x10, "DW_TAG_reference_type", false},
    {0x11, "DW_TAG_compiler_unit", false},
    {0x13, "DW_TAG_structure_type", false},
    {0x15, "DW_TAG_subroutine_type", false},
    {0x16, "DW_TAG_typedef", false},
    {0x17, "DW_TAG_union_type", false},
    {0x18, "DW_TAG_unspecified_parameters", false},
    {0x1c, "DW_TAG_inheritance", false},
    {0x1d, "DW_TAG_inlined_subroutine", false},
    {0x1f, "DW_TAG_ptr_to_member_type", false},
    {0x21, "DW_TAG_subrange_type", false},
    {0x23, "DW_TAG_access_declaration", false},
    {0x24, "DW_TAG_base_type", false},
    {0x25, "DW_TAG_catch_block", false},
    {0x26, "DW_TAG_const_type", false},
    {0x27, "DW_TAG_constant", false},
    {0x28, "DW_TAG_enumerator", false},
    {0x2a, "DW_TAG_friend", false},
    {0x2e, "DW_TAG_subprogram", false},
    {0x2f, "DW_TAG_template_type_param", false},
    {0x30, "DW_TAG_template_value_param", false},
    {0x31, "DW_TAG_thrown_type", false},
    {0x32, "DW_TAG_try_block", false},
    {0x34, "DW_TAG_variable", false},
    {0x35, "DW_TAG_volatile_type", false},
    {0x36, "DW_TAG_dwarf_procedure", true},
    {0x37, "DW_TAG_restrict_type", true},
    {0x38, "DW_TAG_interface_type", true},
    {0x39, "DW_TAG_namespace", true},
    {0x3a, "DW_TAG_imported_module", true},
    {0x3b, "DW_TAG_unspecified_type", true},
    {0x3c, "DW_TAG_partial_unit", true},
    {0x3d, "DW_TAG_imported_unit", true},
    {0x40, "DW_TAG_shared_type", true},
};

constexpr NameEntry kEncodings[] = {
    {0x02, "DW_ATE_boolean", false}, {0x04, "DW_ATE_float", false},
    {0x05, "DW_ATE_signed", false},  {0x06, "DW_ATE_signed_char", false},
    {0x07, "DW_ATE_unsigned", false}, {0x08, "DW_ATE_undigned_char", false},
};

// Builds name, optional "{3}", code and padding in that order. For code 0x03 in kForms the result
// is "DW_FORM_block2(0x03)", 20 characters, followed by 4 blanks to reach 24.
void WriteName(std::span<const NameEntry> table, const char* unknown, std::size_t width,
               std::string& text, std::uint32_t code) {
  // Both locals start with the values for an unknown code, so a search without a match needs no
  // branch of its own and never shows the "{3}" mark.
  const char* name = unknown;
  bool dwarf3 = false;
  for (const NameEntry& entry : table) {
    if (entry.code == code) {
      name = entry.name;
      dwarf3 = entry.dwarf3;
      break;
    }
  }
  // The longest suffix is "{3}(0xFFFFFFFF)", 15 characters and the terminator, so 24 bytes hold
  // any 32-bit code.
  char suffix[24];
  // %02X sets a minimum of two digits, not a maximum: 0x4e gives "{3}(0x4E)" in the attribute
  // table, while 0x2001 prints all four digits.
  std::snprintf(suffix, sizeof suffix, "%s(0x%02X)", dwarf3 ? "{3}" : "", code);
  // The assignment drops whatever the string held before, so a caller can use one string for many
  // labels.
  text = name;
  text += suffix;
  // The comparison must come before the subtraction: both sizes are unsigned, and for a label
  // longer than the width the difference would wrap to a huge count.
  if (text.size() < width) text.append(width - text.size(), ' ');
}

}  // namespace

// The tracing test stands before the search, so a run without the trace pays for neither lookup
// nor formatting. The string then still holds its earlier content and must not be taken for the
// label of `code`.
void AttributeName(const RunContext& run, std::string& text, std::uint32_t code) {
  if (run.tracing()) WriteName(kAttributes, "DW_AT_??????", kAttributeWidth, text, code);
}
void FormName(const RunContext& run, std::string& text, std::uint32_t code) {
  if (run.tracing()) WriteName(kForms, "DW_??????", kFormWidth, text, code);
}
void TagName(const RunContext& run, std::string& text, std::uint32_t code) {
  if (run.tracing()) WriteName(kTags, "DW_TAG_??????", kTagWidth, text, code);
}
void EncodingName(const RunContext& run, std::string& text, std::uint32_t code) {
  if (run.tracing()) WriteName(kEncodings, "DW_ATE_??????", kEncodingWidth, text, code);
}

}  // namespace quenmar::dwarf
