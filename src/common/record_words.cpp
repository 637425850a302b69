/*
 * Turns the numeric codes of a symbol record into words by scanning small constant tables. An
 * ident has to equal a row's code, so a combined value such as 3 finds nothing, while a kind is a
 * set of bits and gathers one word per matching row, in table order.
 */
#include "common/record_words.h"

#include <array>

#include "common/symbol_codes.h"

namespace quenmar {
namespace {

struct IdentRow {
  std::uint32_t ident;
  std::string_view word;
};

constexpr std::array<IdentRow, 10> kIdentWords{{
    {kIdentLabel, "LABEL"},
    {kIdentVariable, "VARIABLE"},
    {kIdentMember, "MEMBER"},
    {kIdentProgram, "PROGRAM"},
    {kIdentStaticProgram, "S_PROGRAM"},
    {kIdentLocalStatic, "LOCAL_S"},
    {kIdentLocalRegister, "LOCAL_R"},
    {kIdentLocalFrame, "LOCAL_F"},
    {kIdentUnit, "UNIT"},
    {kIdentNon, "NON"},
}};

struct KindRow {
  std::uint32_t bit;
  std::string_view word;
};

// STRUCT2P stands between STRUCT and BIT although its bit is the highest.
constexpr std::array<KindRow, 5> kKindWords{{
    {kKindArray, "ARRAY "},
    {kKindPointer, "POINTER "},
    {kKindStruct, "STRUCT "},
    {kKindStruct2P, "STRUCT2P "},
    {kKindBit, "BIT "},
}};

}  // namespace

std::string_view IdentWord(std::uint32_t ident) {
  for (const IdentRow& row : kIdentWords) {
    if (row.ident == ident) return row.word;
  }
  return {};
}

KindText KindWords(std::uint32_t kind) {
  KindText words;
  for (const KindRow& row : kKindWords) {
    // Append checks no bounds: the five words come to 34 characters and KindText holds 40.
    if ((kind & row.bit) != 0) words.Append(row.word);
  }
  // Unlisted bits alone, such as 0x010, also end here.
  if (words.view().empty()) words.Append("SIMPLE ");
  return words;
}

}  // namespace quenmar
