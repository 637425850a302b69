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

}  // namespace

std::optional<std::string_view> ShortIntegerTypeName(std::string_view typen) {
  for (const IntegerTypeName& row : kIntegerTypeNames) {
    if (MatchTypeName(typen, row.compiler_name)) return row.viewer_name;
  }
  return std::nullopt;
}

}  // namespace quenmar
