/*
 * Two fixed tables translate integer type names, each searched from the top until a row fits. One
 * lookup needs an exact match and falls back to its input, while the other uses MatchTypeName and
 * can return nothing.
 */
#include "common/integer_type_names.h"

#include "common/text_match.h"

namespace quenmar {
namespace {

struct IntegerTypeName {
  std::string_view compiler_name;
  std::string_view viewer_name;
};

constexpr IntegerTypeName kIntegerTypeNames[] = {
    {"unsigned char", "Uchar"},  {"signed char", "char"}, {"unsigned short", "Ushort"},
    {"signed short", "short"},   {"unsigned int", "Uint"}, {"signed int", "int"},
    {"unsigned long", "Ulong"},  {"signed long", "long"},
};

// Here the second column holds the vendor spelling, not the viewer's short name: "long unsigned
// int" gives "unsigned long".
constexpr IntegerTypeName kGccIntegerNames[] = {
    {"short int", "short"},
    {"short unsigned int", "unsigned short"},
    {"long int", "long"},
    {"long unsigned int", "unsigned long"},
    {"long long int", "long long"},
    {"long long unsigned int", "unsigned long long"},
};

}  // namespace

std::string_view VendorIntegerSpelling(std::string_view gcc_name) {
  for (const IntegerTypeName& row : kGccIntegerNames) {
    if (gcc_name == row.compiler_name) return row.viewer_name;
  }
  // This view still points at the caller's text, which must outlive it.
  return gcc_name;
}

std::optional<std::string_view> ShortIntegerTypeName(std::string_view typen) {
  for (const IntegerTypeName& row : kIntegerTypeNames) {
    if (MatchTypeName(typen, row.compiler_name)) return row.viewer_name;
  }
  return std::nullopt;
}

}  // namespace quenmar
