/*
 * Checks MapTypeName against a table of type spellings and byte sizes, each row giving the text it
 * must return and whether the long long flag is set. The rows cover leading patterns, letter case,
 * the character that follows a pattern, and enum, where the size picks the result. A spelling that
 * matches no pattern must come back unchanged.
 */
#include "dwarf/symbols/typen_mapping.h"

#include <gtest/gtest.h>

#include "dwarf/symbols/symbol_record.h"

namespace quenmar::dwarf {
namespace {

struct TypenCase {
  const char* typen;
  // Size in bytes. It decides the result for enum: 1 gives char, 2 short, 4 long and 8 int64,
  // while 0 and 3 give void.
  std::int32_t one_byte;
  const char* written;
  // Not implied by the text: an 8-byte enum also gives int64 but must leave this false.
  bool long_long;
};

TEST(TypenMapping, RowsInOrder) {
  const TypenCase cases[] = {
      {"unsigned long long", 8, "int64", true},
      {"signed long long", 8, "int64", true},
      {"long long", 8, "int64", true},
      {"long long int", 8, "int64", true},       // a blank ends the word
      {"LONG LONG", 8, "int64", true},           // case is ignored
      {"unsigned char", 1, "Uchar", false},
      {"signed char", 1, "char", false},
      {"unsigned short", 2, "Ushort", false},
      {"signed short", 2, "short", false},
      {"unsigned int", 4, "Uint", false},
      {"signed int", 4, "int", false},
      {"unsigned long", 4, "Ulong", false},
      {"UNSIGNED LONG", 4, "Ulong", false},
      {"unsigned long int", 4, "Ulong", false},
      {"signed long", 4, "long", false},
      {"", 0, "void", false},
      {" int", 4, "void", false},                // the empty pattern matches a leading blank
      {"enum", 1, "char", false},
      {"enum", 2, "short", false},
      {"enum", 4, "long", false},
      {"enum", 8, "int64", false},               // no register pairing for enumerations
      {"enum", 3, "void", false},
      {"ENUM", 0, "void", false},
      {"char", 1, "char", false},
      {"int", 4, "int", false},
      {"long", 4, "long", false},
      {"float", 4, "float", false},
      {"double", 8, "double", false},
      {"unsigned", 4, "unsigned", false},        // shorter than every pattern
      {"unsigned charx", 1, "unsigned charx", false},
      {"enumeration", 4, "enumeration", false},
      {"long long_t", 8, "long long_t", false},  // '_' does not end the word
  };
  for (const TypenCase& c : cases) {
    const MappedTypeName mapped = MapTypeName(c.typen, c.one_byte);
    // EXPECT lets the remaining rows run after a mismatch. The size is printed because several
    // enum rows share one spelling.
    EXPECT_EQ(mapped.text, c.written) << '"' << c.typen << "\" " << c.one_byte;
    EXPECT_EQ(mapped.long_long, c.long_long) << '"' << c.typen << '"';
  }
}

}  // namespace
}  // namespace quenmar::dwarf
