/*
 * Checks how GetSection reads an ELF image's header, program and section headers and DWARF section
 * indexes. The tests build images with ElfBuilder, wrap them in an ElfPassHarness and call
 * RunGetSection once per harness. They then compare the result flag, the tables in h.elf, the
 * messages in h.console and the text in h.symbol_file. The harness's second argument turns the
 * header dump on; without it only the DWARF version line is written. The refusal tests also check
 * that the tables stay empty and that the DWARF defaults remain.
 */
#include "elf/section_table.h"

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

// A .debug_info whose first unit says DWARF `version` with `address_size`.
std::vector<std::uint8_t> DebugInfo(bool big_endian, std::uint32_t version,
                                    std::uint8_t address_size) {
  // The byte order must be that of the image around it, because the version is read in the image's
  // order: version 3 stored as 00 03 would otherwise come out as 0x0300.
  ByteWriter w(big_endian);
  // The length 7 covers 2 bytes of version, 4 of abbreviation offset and 1 of address size. The
  // closing zero lies beyond that length, so the result is 12 bytes long.
  w.U32(7).U16(version).U32(0).U8(address_size).U8(0);
  return w.bytes();
}

// A dump line: the label at column 0, the value fields from column 20.
std::string Dump(const std::string& label, const std::string& values) {
  std::string line = label;
  // Pads with spaces: /e_phentsize has 12 characters and gets 8 more. A label longer than 20
  // characters would be cut, so new labels must stay within that.
  line.resize(20, ' ');
  return line + values + "\n";
}

// The whole -d dump of a file with one program header and no section but the
// section-name string table. Layout by the builder: header (52 bytes),
// program header at 0x34, .shstrtab ("\0.shstrtab\0", 11 bytes) at 0x54,
// section headers at 0x60.
TEST(GetSection, DumpsHeaderProgramAndSectionHeaders) {
  ElfBuilder builder(true, 42);
  // The eight values all differ, so two fields read in the wrong order show up in the dump.
  builder.SetEntry(0x1000).AddProgramHeader({1, 0x54, 0x1000, 0x2000, 0x10, 0x20, 5, 4});
  ElfPassHarness h(builder.Build(), true);
  ASSERT_TRUE(h.RunGetSection());

  // The offsets follow from the layout: 0x34 + 32 gives 0x54 for the name table, and its 11 bytes
  // end at 0x5F, which is rounded up to 0x60 for the section headers. The machine number 42
  // appears as 0x002A.
  const std::string expected =
      "/<<<<<<<<<< ELF Header >>>>>>>>>>\n" +
      Dump("/e_ident", "0x7F 0x45 0x4C 0x46 0x01 0x02 0x01 0x00 0x00 0x00 0x00 0x00 0x00 0x00 "
                       "0x00 0x00 ") +
      Dump("/e_type", "0x0002 ") + Dump("/e_machine", "0x002A ") +
      Dump("/e_version", "0x00000001 ") + Dump("/e_entry", "0x00001000 ") +
      Dump("/e_phoff", "0x00000034 ") + Dump("/e_sh0ff", "0x00000060 ") +
      Dump("/e_flags", "0x00000000 ") + Dump("/e_ehsize", "0x0034 ") +
      Dump("/e_phentsize", "0x0020 ") + Dump("/e_phnum", "0x0001 ") +
      Dump("/e_shentsize", "0x0028 ") + Dump("/e_shnum", "0x0002 ") +
      Dump("/e_shstrndx", "0x0001 ") +
      "/********** Program Header [  0] **********\n" + Dump("/p_type", "0x00000001 ") +
      Dump("/p_offset", "0x00000054 ") + Dump("/p_vaddr", "0x00001000 ") +
      Dump("/p_paddr", "0x00002000 ") + Dump("/p_filesz", "0x00000010 ") +
      Dump("/p_memsz", "0x00000020 ") + Dump("/p_flags", "0x00000005 ") +
      Dump("/p_align", "0x00000004 ") +
      "/---------- Section Header [  0] ----------\n" + Dump("/sh_name", "0x00000000 ") +
      Dump("/sh_type", "0x00000000 ") + Dump("/sh_flags", "0x00000000 ") +
      Dump("/sh_addr", "0x00000000 ") + Dump("/sh_offset", "0x00000000 ") +
      Dump("/sh_size", "0x00000000 ") + Dump("/sh_link", "0x00000000 ") +
      Dump("/sh_info", "0x00000000 ") + Dump("/sh_addralign", "0x00000000 ") +
      Dump("/sh_entsize", "0x00000000 ") +
      "/---------- Section Header [  1] ----------\n" + Dump("/sh_name", "0x00000001 ") +
      Dump("/sh_type", "0x00000003 ") + Dump("/sh_flags", "0x00000000 ") +
      Dump("/sh_addr", "0x00000000 ") + Dump("/sh_offset", "0x00000054 ") +
      Dump("/sh_size", "0x0000000B ") + Dump("/sh_link", "0x00000000 ") +
      Dump("/sh_info", "0x00000000 ") + Dump("/sh_addralign", "0x00000001 ") +
      Dump("/sh_entsize", "0x00000000 ") +
      "/Section Name [  0]\n"
      "/Section Name [  1].shstrtab\n";
  // The same text goes to both places, but the console keeps bare line feeds while the symbol file
  // has CR LF.
  EXPECT_EQ(h.console, expected);
  EXPECT_EQ(h.symbol_file.contents(), testing::Crlf(expected));

  // The dump shows what was printed; these lines check that the same values are also kept in the
  // tables that later passes read.
  const ProgramHeader& p = h.elf.programs.at(0);
  EXPECT_EQ(p.p_offset, 0x54u);
  EXPECT_EQ(p.p_paddr, 0x2000u);
  EXPECT_EQ(p.p_align, 4u);
  EXPECT_EQ(h.elf.sections.at(1).sh_size, 11u);
}

TEST(GetSection, BothByteOrdersGiveTheSameHeader) {
  // Both arrays are indexed by the bool of the loop, so slot 0 holds the little-endian run and
  // slot 1 the big-endian one.
  std::string dumps[2];
  ElfHeaderRecord headers[2];
  for (const bool big : {true, false}) {
    ElfBuilder builder(big, 173);
    // Addresses with the top bit set must survive as unsigned 32-bit values in both orders.
    builder.SetEntry(0xFFFF0010).AddSection(".text", {1, 2, 3, 4}, 1, 6, 0xFFFF0000);
    builder.AddSection(".debug_info", DebugInfo(big, 3, 4));
    ElfPassHarness h(builder.Build(), true);
    ASSERT_TRUE(h.RunGetSection());
    // The flag carries the EI_DATA values of the ELF standard, 2 for big-endian and 1 for
    // little-endian.
    EXPECT_EQ(h.reader.byte_order_flag(), big ? 2u : 1u);
    EXPECT_EQ(h.elf.dwarf.first_unit_version, 3u);
    // The dumps differ only in the EI_DATA byte of /e_ident.
    const std::size_t ident_end = h.console.find('\n', h.console.find("/e_ident")) + 1;
    dumps[big] = h.console.substr(ident_end);
    headers[big] = h.elf.header;
  }
  // Equal dumps cover the section headers too, since both images are built from the same sections
  // in the same order.
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_EQ(headers[0].e_machine, 173u);
  EXPECT_EQ(headers[1].e_machine, 173u);
  EXPECT_EQ(headers[0].e_entry, 0xFFFF0010u);
  EXPECT_EQ(headers[1].e_entry, 0xFFFF0010u);
  EXPECT_EQ(headers[0].e_shnum, headers[1].e_shnum);
  EXPECT_EQ(headers[0].e_shoff, headers[1].e_shoff);
}

// The version line does not depend on the dump switch, and it goes to the symbol file without
// being posted to the console.
TEST(GetSection, WithoutDumpOnlyTheVersionLineIsWritten) {
  ElfBuilder builder(false);
  builder.AddSection(".debug_info", DebugInfo(false, 2, 4));
  ElfPassHarness h(builder.Build());
  ASSERT_TRUE(h.RunGetSection());
  EXPECT_EQ(h.symbol_file.contents(), "/Dwarf-Version[2]\r\n");
  EXPECT_EQ(h.console, "");
}

TEST(GetSection, FindsSectionsByNamePrefix) {
  ElfBuilder builder(true);
  // The address size 2 differs from the default 4, so the check further down proves that it was
  // read from the unit header.
  const auto info = builder.AddSection(".debug_info_extra", DebugInfo(true, 3, 2));
  const auto abbrev = builder.AddSection(".debug_abbrev", {0});
  builder.AddSection(".debug_line", {0});
  const auto line = builder.AddSection(".debug_line", {0});  // the later one wins
  const auto loc = builder.AddSection(".debug_loc", {0});
  builder.AddSection(".Debug_abbrev", {0});  // letter case counts
  // A symbol makes the builder add .symtab and .strtab, which the index checks at the end rely on.
  builder.AddSymbol({"_main", 0x1000, 4, 2, 1});
  ElfPassHarness h(builder.Build());
  ASSERT_TRUE(h.RunGetSection());
  const DwarfSectionIndexes& d = h.elf.dwarf;
  EXPECT_EQ(d.debug_info, info);
  EXPECT_EQ(d.debug_abbrev, abbrev);
  EXPECT_EQ(d.debug_line, line);
  EXPECT_EQ(d.debug_loc, loc);
  EXPECT_EQ(d.first_unit_version, 3u);
  EXPECT_EQ(d.address_size, 2u);
  EXPECT_EQ(d.debug_info_start, h.elf.sections[info].sh_offset);
  // The builder adds .symtab, .strtab and .shstrtab after the named sections;
  // .shstrtab is not taken for .strtab.
  EXPECT_EQ(d.symtab, line + 3);
  ASSERT_TRUE(d.has_strtab);
  EXPECT_EQ(d.strtab_start, h.elf.sections[line + 4].sh_offset);
  // Counting from the null section, line is 4, .debug_loc 5, .Debug_abbrev 6, .symtab 7, .strtab 8
  // and .shstrtab 9, which makes ten sections. Adding a section above shifts these sums.
  EXPECT_EQ(h.elf.sections.size(), static_cast<std::size_t>(line + 6));
}

// Two sections of the same name each write a line, in table order, while the stored index is that
// of the later one.
TEST(GetSection, EveryDebugInfoSectionWritesItsVersionLine) {
  ElfBuilder builder(true);
  builder.AddSection(".debug_info", DebugInfo(true, 2, 4));
  const auto second = builder.AddSection(".debug_info", DebugInfo(true, 3, 4));
  ElfPassHarness h(builder.Build());
  ASSERT_TRUE(h.RunGetSection());
  EXPECT_EQ(h.symbol_file.contents(), "/Dwarf-Version[2]\r\n/Dwarf-Version[3]\r\n");
  EXPECT_EQ(h.elf.dwarf.debug_info, second);
}

// Debug information kept in a companion file leaves NOBITS sections behind
// whose offsets point at unrelated bytes; those are not a unit header.
TEST(GetSection, NobitsDebugInfoHasNoVersionToRead) {
  ElfBuilder builder(true);
  builder.AddSection(".debug_info", std::vector<std::uint8_t>(11), testing::kShtNobits);
  // Version 2 and address size 2 both differ from the defaults 0 and 4, so reading these bytes by
  // mistake would fail the checks below.
  builder.AddSection(".data", DebugInfo(true, 2, 2));  // lies where the NOBITS offset points
  ElfPassHarness h(builder.Build());
  ASSERT_TRUE(h.RunGetSection());
  // The section still gets its version line, with 0 in place of a version.
  EXPECT_EQ(h.symbol_file.contents(), "/Dwarf-Version[0]\r\n");
  EXPECT_EQ(h.elf.dwarf.first_unit_version, 0u);
  EXPECT_EQ(h.elf.dwarf.address_size, 4u);
}

TEST(GetSection, NoDebugInfoKeepsDefaults) {
  ElfBuilder builder(true);
  builder.AddSection(".text", {1, 2});
  ElfPassHarness h(builder.Build());
  ASSERT_TRUE(h.RunGetSection());
  EXPECT_EQ(h.symbol_file.contents(), "");
  // Index 0 is the null section and can never be a real .debug_info, so it serves as the mark for
  // none found. Unlike the NOBITS case, no version line is written at all.
  EXPECT_EQ(h.elf.dwarf.debug_info, 0);
  EXPECT_EQ(h.elf.dwarf.first_unit_version, 0u);
  EXPECT_EQ(h.elf.dwarf.address_size, 4u);
}

TEST(GetSection, SectionCountLimit) {
  struct Case {
    int sections_added;  // the builder adds the null section and .shstrtab
    bool accepted;
  };
  // With the builder's two sections, 1022 gives a table of exactly 1024, the largest accepted, and
  // 1023 gives 1025, which must leave the table empty.
  for (const Case c : {Case{1022, true}, Case{1023, false}}) {
    ElfBuilder builder(true);
    for (int i = 0; i < c.sections_added; ++i) builder.AddSection("s", {});
    ElfPassHarness h(builder.Build());
    EXPECT_EQ(h.RunGetSection(), c.accepted) << c.sections_added;
    EXPECT_EQ(h.elf.sections.size(), c.accepted ? 1024u : 0u);
  }
}

TEST(GetSection, ProgramHeaderCountLimit) {
  for (const int count : {1024, 1025}) {
    ElfBuilder builder(true);
    for (int i = 0; i < count; ++i) builder.AddProgramHeader({});
    ElfPassHarness h(builder.Build(), true);
    // Here the builder adds nothing to the count, so the limit of 1024 applies to the loop's
    // number directly.
    const bool accepted = count <= 1024;
    EXPECT_EQ(h.RunGetSection(), accepted) << count;
    EXPECT_EQ(h.elf.programs.size(), accepted ? 1024u : 0u);
    // A refused table is not dumped; the header dump stays.
    EXPECT_EQ(h.console.find("Program Header") != std::string::npos, accepted);
    // /e_shstrndx is the last line of the header dump, so finding it shows that the header was
    // dumped to its end before the refusal.
    EXPECT_NE(h.console.find("/e_shstrndx"), std::string::npos);
  }
}

// Files refused after the header dump: nothing kept, no message but the dump.
TEST(GetSection, RefusedFilesLeaveEmptyTables) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each changes the
    // finished image in place.
    void (*spoil)(std::vector<std::uint8_t>&);
  };
  const Case cases[] = {
      {"64-bit class", [](std::vector<std::uint8_t>& i) { i[4] = 2; }},
      {"byte order 0", [](std::vector<std::uint8_t>& i) { i[5] = 0; }},
      {"header cut short", [](std::vector<std::uint8_t>& i) { i.resize(51); }},
      {"only the identification", [](std::vector<std::uint8_t>& i) { i.resize(16); }},
      {"only the magic", [](std::vector<std::uint8_t>& i) { i.resize(4); }},
      {"section headers past the end",
       [](std::vector<std::uint8_t>& i) { i.resize(i.size() - 1); }},
      {"e_shoff far beyond the end",
       [](std::vector<std::uint8_t>& i) {
         // An end computed in 32 bits would wrap: 0xFFFFFFF0 plus three headers of 40 bytes is
         // 0x68, which lies inside the image. The bounds check has to hold against that.
         testing::PatchField(i, true, testing::kElfShoffPos, 0xFFFFFFF0, 4);
       }},
      {"e_phoff beyond the end",
       [](std::vector<std::uint8_t>& i) {
         // The same wrap with one 32-byte program header would give 0x10.
         testing::PatchField(i, true, testing::kElfPhoffPos, 0xFFFFFFF0, 4);
       }},
      {"e_shstrndx beyond the table",
       [](std::vector<std::uint8_t>& i) {
         // The table has three entries, the null section, .debug_info and .shstrtab, so 7 is out
         // of range.
         testing::PatchField(i, true, testing::kElfShstrndxPos, 7, 2);
       }},
      {"section name beyond the end",
       [](std::vector<std::uint8_t>& i) {
         // The name offset is the first field of a section header, and entry 1 is .debug_info.
         testing::PatchField(i, true, testing::SectionHeaderPos(i, true, 1), 0x7FFFFFFF, 4);
       }},
      {"name table offset beyond the end",
       [](std::vector<std::uint8_t>& i) {
         // Entry 2 is .shstrtab, and its sh_offset lies 16 bytes into the header, after the name,
         // type, flags and address fields.
         testing::PatchField(i, true, testing::SectionHeaderPos(i, true, 2) + 16, 0xFFFFFFFF, 4);
       }},
  };
  for (const Case& c : cases) {
    ElfBuilder builder(true);
    builder.AddProgramHeader({});
    builder.AddSection(".debug_info", DebugInfo(true, 2, 4));
    // Built afresh for every case, so that one case's damage does not carry over to the next.
    std::vector<std::uint8_t> image = builder.Build();
    c.spoil(image);
    ElfPassHarness h(std::move(image), true);
    EXPECT_FALSE(h.RunGetSection()) << c.what;
    EXPECT_TRUE(h.elf.sections.empty()) << c.what;
    EXPECT_TRUE(h.elf.programs.empty()) << c.what;
    EXPECT_EQ(h.elf.dwarf.debug_info, 0) << c.what;
    EXPECT_EQ(h.elf.dwarf.address_size, 4u) << c.what;
    EXPECT_EQ(h.console.find("/Dwarf-Version"), std::string::npos) << c.what;
    EXPECT_TRUE(h.console.starts_with("/<<<<<<<<<< ELF Header >>>>>>>>>>\n")) << c.what;
  }
}

// A file of the refused 64-bit class still leaves its byte order in the reader, so that step must
// stay ahead of the class check.
TEST(GetSection, ByteOrderIsSetBeforeAnyCheck) {
  ElfBuilder builder(false);
  builder.SetClass(2);
  ElfPassHarness h(builder.Build());
  EXPECT_FALSE(h.RunGetSection());
  EXPECT_EQ(h.reader.byte_order_flag(), 1u);
  EXPECT_EQ(h.elf.header.e_machine, 0u);  // refused before the header record is filled
}

TEST(GetSection, AnyNonZeroByteOrderIsAcceptedAndReadLittleEndian) {
  ElfBuilder builder(false, 173);
  builder.SetDataEncoding(3);
  ElfPassHarness h(builder.Build());
  EXPECT_TRUE(h.RunGetSection());
  // Read big-endian, the stored bytes AD 00 would give 0xAD00 instead of 173.
  EXPECT_EQ(h.elf.header.e_machine, 173u);
}

TEST(GetSection, EveryTruncationIsRefusedOrReadInsideTheImage) {
  ElfBuilder builder(true);
  builder.AddProgramHeader({});
  builder.AddSection(".debug_info", DebugInfo(true, 2, 4));
  builder.AddSymbol({"_x", 1, 1, 1, 1});
  const std::vector<std::uint8_t> whole = builder.Build();
  // Starts at an empty image and stops one byte short of the whole file. The dump is on, so
  // printing a header that is cut off is exercised as well.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    ElfPassHarness h(std::vector<std::uint8_t>(whole.begin(), whole.begin() + length), true);
    // The section headers come last, so every shorter image is refused.
    EXPECT_FALSE(h.RunGetSection()) << length;
    EXPECT_TRUE(h.elf.sections.empty()) << length;
  }
}

}  // namespace
}  // namespace quenmar::elf
