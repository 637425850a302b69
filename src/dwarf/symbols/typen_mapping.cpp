#include "dwarf/symbols/typen_mapping.h"

#include <array>

#include "common/text_match.h"

namespace quenmar::dwarf {
namespace {

struct TypeNameRow {
  std::string_view pattern;
  std::string_view viewer_name;
};

// After the 64-bit names, in the order they are tried. The empty pattern
// matches an empty name (and, by the word-end rule, a name that starts with a
// blank, a control character or a lead byte of code page 932).
constexpr std::array<TypeNameRow, 9> kPlainRows{{
    {"unsigned char", "Uchar"},
    {"signed char", "char"},
    {"unsigned short", "Ushort"},
    {"signed short", "short"},
    {"unsigned int", "Uint"},
    {"signed int", "int"},
    {"unsigned long", "Ulong"},
    {"signed long", "long"},
    {"", "void"},
}};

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
  for (const TypeNameRow& row : kPlainRows) {
    if (MatchTypeName(typen, row.pattern)) return {row.viewer_name, false};
  }
  if (MatchTypeName(typen, "enum")) return {EnumNameBySize(one_byte), false};
  return {typen, false};
}

}  // namespace quenmar::dwarf
