/*
 * Runs the symbol pass over ELF images built in memory and checks the table it fills and the trace
 * it writes. SymTabRun does the work on construction: the section pass locates .symtab, then
 * GetDebugSymTabAll reads its entries into the table and, with dump on, writes a trace to the
 * console and the symbol file. The tests then query the table by name or address, or compare the
 * trace text. Later cases patch header fields of a good image to see how far a damaged table is
 * still read.
 */
#include "elf/symbol_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elf/elf_pass_harness.h"
#include "support/elf_builder.h"
#include "support/temp_dir.h"

namespace quenmar::elf {
namespace {

using testing::ByteWriter;
using testing::ElfBuilder;

// Holds the harness and the table together, so that a test can look at both after the passes have
// run. Dump is off by default, which leaves the console and the symbol file empty.
struct SymTabRun {
  explicit SymTabRun(std::vector<std::uint8_t> image, bool dump = false)
      : h(std::move(image), dump) {
    h.RunGetSection();
    h.symbol_file.CreateInMemory();  // only what the symbol pass writes
    // Drops what the section pass printed; the trace tests compare the console text exactly.
    h.console.clear();
    GetDebugSymTabAll(h.run, h.reader, h.elf, table, h.symbol_file);
  }
  ElfPassHarness h;
  ElfSymbolTable table;
};

// FindValue takes the given text as the beginning of a stored name, so "mai" finds main. Only one
// underscore is removed: __init is stored as _init, and "init" does not find it.
TEST(ElfSymbolTable, NamesLoseOneUnderscoreAndSizeZeroNamesAreEmpty) {
  ElfBuilder builder(true);
  // The fields are name, value, size, st_info and section index.
  builder.AddSymbol({"_main", 0x1000, 0x20, 2, 1})
      .AddSymbol({"__init", 0x2000, 4, 2, 1})
      .AddSymbol({"_zero_size", 0x3000, 0, 1, 1})
      .AddSymbol({"plain", 0x4000, 1, 1, 1});
  SymTabRun s(builder.Build());
  // The builder's null symbol 0 comes first, with size 0 and an empty name.
  ASSERT_EQ(s.table.size(), 5u);
  struct Lookup {
    const char* name;
    std::optional<std::uint32_t> value;
  };
  const Lookup lookups[] = {
      {"main", 0x1000}, {"mai", 0x1000},       {"_init", 0x2000}, {"init", std::nullopt},
      {"plain", 0x4000}, {"zero", std::nullopt}, {"_main", std::nullopt},
      {"Main", std::nullopt},  // letter case counts
      {"", 0},                 // an empty name matches the first entry
  };
  for (const Lookup& l : lookups) EXPECT_EQ(s.table.FindValue(l.name), l.value) << l.name;
}

// "counter" is also the beginning of counter2, which stands first in the table, so the prefix
// search returns 0x20 although an exact match follows.
TEST(ElfSymbolTable, FirstEntryInTableOrderWins) {
  ElfBuilder builder(false);
  builder.AddSymbol({"_counter2", 0x20, 4, 1, 1}).AddSymbol({"_counter", 0x10, 4, 1, 1});
  SymTabRun s(builder.Build());
  EXPECT_EQ(s.table.FindValue("counter"), 0x20u);
  EXPECT_EQ(s.table.FindValue("counter2"), 0x20u);
}

// st_info 0x12: a global function; 0x02 a local one; 0x22 a weak one.
TEST(ElfSymbolTable, ExactNamesAndTheEntriesAtAnAddress) {
  ElfBuilder builder(true);
  builder.AddSymbol({"_counter2", 0x20, 4, 0x11, 1})
      .AddSymbol({"f.part.0", 0x1060, 0x84, 0x02, 1})
      .AddSymbol({"_counter", 0x10, 4, 0x11, 1})
      .AddSymbol({"f_alias", 0x1060, 0x84, 0x22, 1})
      .AddSymbol({"g", 0x1000, 0x20, 0x12, 1});
  SymTabRun s(builder.Build());
  // The exact search passes over counter2 and gives 0x10, where the prefix search below stops at
  // it and gives 0x20.
  EXPECT_EQ(s.table.FindExactValue("counter"), 0x10u);
  EXPECT_EQ(s.table.FindValue("counter"), 0x20u);
  EXPECT_EQ(s.table.FindExactValue("f"), std::nullopt);
  EXPECT_EQ(s.table.FindExactValue("_counter"), std::nullopt);  // stored without its underscore
  // Two symbols share this address, and both are returned with the binding taken from the high
  // four bits of st_info: 0x02 gives 0, 0x22 gives 2.
  const std::vector<ElfSymbolEntry> at_clone = s.table.EntriesAt(0x1060);
  ASSERT_EQ(at_clone.size(), 2u);  // in table order
  EXPECT_EQ(at_clone[0].name, "f.part.0");
  EXPECT_EQ(at_clone[0].binding, kBindLocal);
  EXPECT_EQ(at_clone[1].name, "f_alias");
  EXPECT_EQ(at_clone[1].binding, 2u);
  ASSERT_EQ(s.table.EntriesAt(0x1000).size(), 1u);
  EXPECT_EQ(s.table.EntriesAt(0x1000)[0].binding, kBindGlobal);
  EXPECT_TRUE(s.table.EntriesAt(0x1004).empty());
}

TEST(ElfSymbolTable, TraceLines) {
  ElfBuilder builder(true);
  builder.AddSymbol({"_f%s", 0x1234, 0x10, 0x12, 1});  // global function; "%" is not a directive
  SymTabRun s(builder.Build(), true);
  // The heading shows the table's file offset, which depends on the builder's layout, so it is
  // read from the parsed header instead of being written as a constant.
  const SectionHeader& symtab = s.h.elf.sections.at(s.h.elf.dwarf.symtab);
  char heading[100];
  std::snprintf(heading, sizeof heading,
                "/[0x%04X]<<<<<<<<<<<<<<<<<<<< .symtab Section  >>>>>>>>>>>>>>>>>>>>\n",
                symtab.sh_offset);
  // The last line of an entry sums it up as value, type, size and name. Symbol 0 has an empty
  // name, so its line ends in a blank; st_info 0x12 has type 2 in its low four bits and shows as
  // CODE.
  const std::string expected = std::string(heading) +
                               "Index[0x0000]\n"
                               "/st_name            0x00000000 \n"
                               "/st_value           0x00000000 \n"
                               "/st_size            0x00000000 \n"
                               "/st_info            0x00 \n"
                               "/st_other           0x00 \n"
                               "/st_shndx           0x0000 \n"
                               "# 0x00000000 ---- 0x0000 \n"
                               "Index[0x0001]\n"
                               "/st_name            0x00000001 \n"
                               "/st_value           0x00001234 \n"
                               "/st_size            0x00000010 \n"
                               "/st_info            0x12 \n"
                               "/st_other           0x00 \n"
                               "/st_shndx           0x0001 \n"
                               "# 0x00001234 CODE 0x0010 f%s\n";
  EXPECT_EQ(s.h.console, expected);
  // The file gets the same text as the console, but with CR LF line ends.
  EXPECT_EQ(s.h.symbol_file.contents(), testing::Crlf(expected));
}

// Only the low four bits of st_info choose the text. The rows vary the high bits as well, and
// types without a text of their own, such as 5 and 15, show as dashes.
TEST(ElfSymbolTable, TypeTexts) {
  const std::pair<std::uint8_t, const char*> types[] = {
      {0x00, "----"}, {0x11, "DATA"}, {0x22, "CODE"}, {0x03, "SECT"}, {0x04, "FILE"},
      {0x05, "----"}, {0x1F, "----"}};
  for (const auto& [info, text] : types) {
    ElfBuilder builder(true);
    // The size is 1 because a symbol of size 0 would lose its name, and the line looked for ends
    // in that name.
    builder.AddSymbol({"_s", 0, 1, info, 1});
    SymTabRun s(builder.Build(), true);
    EXPECT_NE(s.h.console.find(std::string("# 0x00000000 ") + text + " 0x0001 s\n"),
              std::string::npos)
        << int{info};
  }
}

TEST(ElfSymbolTable, WithoutDumpNothingIsWritten) {
  ElfBuilder builder(true);
  builder.AddSymbol({"_main", 0x1000, 0x20, 2, 1});
  SymTabRun s(builder.Build());
  EXPECT_EQ(s.h.symbol_file.contents(), "");
  EXPECT_EQ(s.h.console, "");
  // The table is filled without a dump too: the null symbol and main.
  EXPECT_EQ(s.table.size(), 2u);
}

// The null symbol takes one place, so s1 to s9999 fill the other 9,999 and s10000 is dropped.
TEST(ElfSymbolTable, KeepsAtMostTenThousandEntries) {
  ElfBuilder builder(true);
  // The value follows the number, so a lookup that hits the wrong symbol shows in the result.
  for (int i = 1; i <= 10000; ++i) builder.AddSymbol({"_s" + std::to_string(i), 0x100u + i, 1, 1, 1});
  SymTabRun s(builder.Build(), true);
  EXPECT_EQ(s.table.size(), ElfSymbolTable::kCapacity);
  EXPECT_EQ(s.table.FindValue("s9999"), 0x100u + 9999);
  EXPECT_EQ(s.table.FindValue("s10000"), std::nullopt);  // entry 10,001 counting symbol 0
  EXPECT_NE(s.h.console.find("Index[0x2710]\n"), std::string::npos);  // but still traced
}

// The underscore does not count towards the limit: 256 letters remain after it is removed. The
// first lookup shows that no fewer are kept, the second that no more are.
TEST(ElfSymbolTable, NamesAreCutTo256Characters) {
  const std::string long_name(300, 'n');
  ElfBuilder builder(true);
  builder.AddSymbol({"_" + long_name, 0x77, 1, 1, 1});
  SymTabRun s(builder.Build());
  EXPECT_EQ(s.table.FindValue(std::string(256, 'n')), 0x77u);
  EXPECT_EQ(s.table.FindValue(std::string(257, 'n')), std::nullopt);
}

TEST(ElfSymbolTable, NoSymtabOrSymtabAtOffsetZero) {
  ElfBuilder none(true);
  none.AddSection(".text", {0});
  SymTabRun without(none.Build(), true);
  EXPECT_EQ(without.table.size(), 0u);
  EXPECT_EQ(without.h.console, "");

  ElfBuilder builder(true);
  builder.AddSymbol({"_main", 0x1000, 0x20, 2, 1});
  std::vector<std::uint8_t> image = builder.Build();
  // Byte 16 of a 32-bit section header is sh_offset. A table at offset 0 is treated like a missing
  // one: no entries and no heading.
  testing::PatchField(image, true, testing::SectionHeaderPos(image, true, 1) + 16, 0, 4);
  SymTabRun at_zero(std::move(image), true);
  EXPECT_EQ(at_zero.table.size(), 0u);
  EXPECT_EQ(at_zero.h.console, "");
}

// A .symtab without any .strtab: the names are empty.
TEST(ElfSymbolTable, SymtabWithoutStrtab) {
  ElfBuilder builder(true);
  ByteWriter symtab(true);
  // One 16-byte entry in file order: name, value, size, info, other and section index. Its size is
  // 4, so the empty name comes from the missing strings and not from the rule for size 0.
  symtab.U32(1).U32(0x55).U32(4).U8(1).U8(0).U16(1);
  builder.AddSection(".symtab", symtab.bytes(), testing::kShtSymtab);
  SymTabRun s(builder.Build());
  // There is one entry because this hand-made table has no null symbol.
  ASSERT_EQ(s.table.size(), 1u);
  EXPECT_EQ(s.table.FindValue(""), 0x55u);
  EXPECT_EQ(s.table.FindValue("a"), std::nullopt);
}

// Bad tables: names beyond the image are empty, a last entry that the section
// cuts short is read whole, one that the image cuts short is not read.
TEST(ElfSymbolTable, BadTablesStayInsideTheImage) {
  ElfBuilder builder(true);
  builder.AddSymbol({"_a", 0x10, 1, 1, 1}).AddSymbol({"_b", 0x20, 1, 1, 1});
  const std::vector<std::uint8_t> good = builder.Build();
  const std::size_t symtab_header = testing::SectionHeaderPos(good, true, 1);

  {  // st_name of symbol 1 far beyond the image
    std::vector<std::uint8_t> image = good;
    // Parses the unpatched image only to learn where .symtab lies. Entries are 16 bytes long, so
    // adding 16 reaches symbol 1, whose first field is st_name.
    ElfPassHarness probe(good);
    probe.RunGetSection();
    const std::size_t entry1 = probe.elf.sections[1].sh_offset + 16;
    testing::PatchField(image, true, entry1, 0xFFFFFF00, 4);
    SymTabRun s(std::move(image));
    // The entry keeps its place in the table with an empty name, and the one after it is read as
    // usual.
    EXPECT_EQ(s.table.size(), 3u);
    EXPECT_EQ(s.table.FindValue("a"), std::nullopt);
    EXPECT_EQ(s.table.FindValue("b"), 0x20u);
  }
  {  // size 40: the third entry is partial but lies inside the image
    std::vector<std::uint8_t> image = good;
    // 40 bytes are two and a half entries. The count is rounded up to three, and the rest of the
    // third entry is still there in the image.
    testing::PatchField(image, true, symtab_header + testing::kShSizeField, 40, 4);
    SymTabRun s(std::move(image));
    EXPECT_EQ(s.table.size(), 3u);
    EXPECT_EQ(s.table.FindValue("b"), 0x20u);
  }
  {  // a table that runs past the end of the image: whole entries only
    std::vector<std::uint8_t> image = good;
    // The section still claims 48 bytes, but only 24 are left before the end of the image: one
    // whole entry and half of another.
    testing::PatchField(image, true, symtab_header + testing::kShOffsetField,
                        static_cast<std::uint32_t>(image.size() - 24), 4);
    SymTabRun s(std::move(image));
    EXPECT_EQ(s.table.size(), 1u);
  }
  {  // offset and size that overflow 32 bits
    std::vector<std::uint8_t> image = good;
    // In 32 bits this offset plus one 16-byte entry wraps to 0, so a bounds check on the wrapped
    // sum would let the entry through. Nothing may be read.
    testing::PatchField(image, true, symtab_header + testing::kShOffsetField, 0xFFFFFFF0, 4);
    testing::PatchField(image, true, symtab_header + testing::kShSizeField, 0xFFFFFFF0, 4);
    SymTabRun s(std::move(image), true);
    EXPECT_EQ(s.table.size(), 0u);
  }
}

}  // namespace
}  // namespace quenmar::elf
