// Which ELF symbol at a function's entry is one of GCC's clones of it.
#include "elf/function_clones.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenmar::elf {
namespace {

// One symbol for the table under test; `value` is the address that CloneAt compares with the one
// it is asked about.
struct Entry {
  const char* name;
  std::uint32_t value;
  std::uint8_t binding;
};

// The expected suffix runs from the first marker to the end of the symbol's name, so
// f.constprop.0.isra.0 gives .constprop.0.isra.0. A mangled name must hold the function's whole
// name: Z6rescalei does not match scale, although it contains those letters. A symbol that bears
// the function's own name at the address rules a clone out, even when the clone comes first in the
// table.
TEST(FunctionClones, CloneAtTheEntry) {
  const struct {
    const char* label;
    std::vector<Entry> entries;
    const char* function;
    const char* suffix;  // null: no clone
    // Whether the clone's symbol is bound local; not compared in rows whose suffix is null.
    bool local;
  } cases[] = {
      {"part", {{"log_value.part.0", 0x1060, kBindLocal}}, "log_value", ".part.0", true},
      {"isra, global", {{"f.isra.1", 0x1060, kBindGlobal}}, "f", ".isra.1", false},
      {"constprop", {{"scale.constprop.0", 0x1060, kBindLocal}}, "scale", ".constprop.0", true},
      {"cold", {{"f.cold", 0x1060, kBindLocal}}, "f", ".cold", true},
      {"markers one after another", {{"f.constprop.0.isra.0", 0x1060, kBindLocal}}, "f",
       ".constprop.0.isra.0", true},
      {"mangled C++ name",
       {{"ZN3net12_GLOBAL__N_18scrambleEjj.constprop.0", 0x1060, kBindLocal}}, "scramble",
       ".constprop.0", true},
      {"mangled with its underscore", {{"_Z5scalei.constprop.0", 0x1060, kBindLocal}}, "scale",
       ".constprop.0", true},
      {"first clone in table order",
       {{"f.part.0", 0x1060, kBindLocal}, {"f.isra.0", 0x1060, kBindGlobal}}, "f", ".part.0",
       true},
      {"the function's own name there", {{"f.part.0", 0x1060, kBindLocal}, {"f", 0x1060, kBindGlobal}},
       "f", nullptr, false},
      {"another function's clone", {{"fg.part.0", 0x1060, kBindLocal}}, "f", nullptr, false},
      {"a name the function's begins", {{"f.part.0", 0x1060, kBindLocal}}, "f.p", nullptr, false},
      {"mangled name of another function", {{"Z6rescalei.constprop.0", 0x1060, kBindLocal}},
       "scale", nullptr, false},
      {"a name that is no clone", {{"f_entry", 0x1060, kBindLocal}}, "f", nullptr, false},
      {"a clone at another address", {{"f.part.0", 0x1064, kBindLocal}}, "f", nullptr, false},
      {"a function without a name", {{".part.0", 0x1060, kBindLocal}}, "", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ElfSymbolTable table;
    // A symbol at another address, so that the table also holds an entry the lookup has to pass
    // over.
    table.Add("unrelated", 0x1000, kBindGlobal);
    for (const Entry& e : c.entries) table.Add(e.name, e.value, e.binding);
    const std::optional<FunctionClone> clone = CloneAt(table, 0x1060, c.function);
    // Ends the case here, because there is no clone whose fields could be compared.
    if (c.suffix == nullptr) {
      EXPECT_FALSE(clone.has_value());
      continue;
    }
    // An assertion rather than an expectation: the lines below dereference the optional, so a
    // missing clone ends the test.
    ASSERT_TRUE(clone.has_value());
    EXPECT_EQ(clone->suffix, c.suffix);
    EXPECT_EQ(clone->local, c.local);
  }
}

}  // namespace
}  // namespace quenmar::elf
