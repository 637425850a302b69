#include "dwarf/symbols/typen_mapping.h"

#include <array>

#include "common/integer_type_names.h"
#include "common/text_match.h"

namespace quenmar::dwarf {
namespace {

// Tried before the integer names, which would take "unsigned long long"
// for an "unsigned long".
constexpr std::array<std::string_view, 3> kLongLongPatterns{
    "unsigned long long", "signed long long", "long long"};

std::string_view EnumNameBySize(std::int32_t one_byte) {
  switch (one_byte) {
    case 1: return "char";
    case 2: return "short";
    case 4: return "long";
    case 8: return "int64";
    default: return "void";
  }
}

}  // namespace

MappedTypeName MapTypeName(std::string_view typen, std::int32_t one_byte) {
  for (std::string_view pattern : kLongLongPatterns) {
    if (MatchTypeName(typen, pattern)) return {"int64", true};
  }
  if (const auto integer = ShortIntegerTypeName(typen)) return {*integer, false};
  // The empty pattern matches an empty name and, by the word-end rule, a
  // name that starts with a blank, a control character or a lead byte of
  // code page 932.
  if (MatchTypeName(typen, "")) return {"void", false};
  if (MatchTypeName(typen, "enum")) return {EnumNameBySize(one_byte), false};
  return {typen, false};
}

}  // namespace quenmar::dwarf
