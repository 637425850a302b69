/*
 * Checks the words that IdentWord and KindWords give for the codes of a record. An ident gives one
 * word, or an empty text for a value that is not listed, whereas a kind is a set of bits whose
 * words are joined, each with a blank after it.
 */
#include "common/record_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "common/symbol_codes.h"

namespace quenmar {
namespace {

TEST(RecordWords, IdentWords) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {kIdentLabel, "LABEL"},         {kIdentVariable, "VARIABLE"},
      {kIdentMember, "MEMBER"},       {kIdentProgram, "PROGRAM"},
      {kIdentStaticProgram, "S_PROGRAM"}, {kIdentLocalStatic, "LOCAL_S"},
      {kIdentLocalRegister, "LOCAL_R"},   {kIdentLocalFrame, "LOCAL_F"},
      {kIdentUnit, "UNIT"},           {kIdentNon, "NON"},
      {0, ""},                        {3, ""},
      {1024, ""},
  };
  for (const auto& [ident, word] : cases) EXPECT_EQ(IdentWord(ident), word) << ident;
}

// SIMPLE stands in when no bit with a word is set. STRUCT2P comes ahead of BIT, also when STRUCT
// is absent.
TEST(RecordWords, KindWordsInViewerOrder) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "SIMPLE "},
      {0x010, "SIMPLE "},  // bits without a word
      {kKindArray, "ARRAY "},
      {kKindArray | kKindStruct, "ARRAY STRUCT "},
      {kKindPointer | kKindStruct | kKindStruct2P, "POINTER STRUCT STRUCT2P "},
      {kKindBit | kKindStruct2P, "STRUCT2P BIT "},
      {kKindArray | kKindPointer | kKindStruct | kKindBit | kKindStruct2P,
       "ARRAY POINTER STRUCT STRUCT2P BIT "},
  };
  for (const auto& [kind, words] : cases) EXPECT_EQ(KindWords(kind), words) << kind;
}

}  // namespace
}  // namespace quenmar
