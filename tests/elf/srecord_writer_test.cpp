/*
 * Builds small ELF images in memory, writes them out as S-records and compares the text with
 * records spelled out by hand. Most tests go through SRecords, which builds the image, runs the
 * section pass and hands the reader and the parsed ELF data to WriteSRecordImage. The cases pin
 * down the record layout, the choice of record type by address, which sections are written and in
 * what order, and the load address taken from program headers. Expected text is written with \n
 * and passed through Crlf, since the output ends its lines with CR LF.
 */
#include "elf/srecord_writer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "elf/elf_pass_harness.h"
#include "support/elf_builder.h"
#include "support/temp_dir.h"

namespace quenmar::elf {
namespace {

using testing::Crlf;
using testing::ElfBuilder;

// Count 0E is 14: two address bytes, eleven name bytes and the checksum. The name is padded with
// blanks to eight characters and followed by three of the extension.
constexpr char kProgHeader[] = "S00E000070726F67202020206D6F7469\n";  // "prog    mot"

// Gives each byte a value that tells its position, so a lost or moved byte shows in the record.
// Values wrap after 0xFF.
std::vector<std::uint8_t> Counting(std::size_t length, std::uint8_t first = 0) {
  std::vector<std::uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The S-record file of a built ELF image, written for `path`.
std::string SRecords(const ElfBuilder& builder, const std::string& path = "prog.mot") {
  ElfPassHarness h(builder.Build());
  // Has to run before the writer, which works from the sections found here. The result is not
  // checked, so a refused ELF also reaches the writer; RefusedFileGivesHeaderAndTerminationOnly
  // depends on that.
  h.RunGetSection();
  OutputFile file;
  file.CreateInMemory();
  WriteSRecordImage(file, path, h.reader, h.elf);
  return file.contents();
}

// Count 06 covers two address bytes, three data bytes and the checksum. The checksum is the ones'
// complement of the low byte of the sum: 06+10+00+01+02+03 is 1C, which gives E3.
TEST(SRecordImage, ThreeBytesAndTheEntry) {
  ElfBuilder builder(true);
  // Type 1 is SHT_PROGBITS; flags 6 are SHF_ALLOC and SHF_EXECINSTR.
  builder.SetEntry(0x1000).AddSection("P", {1, 2, 3}, 1, 6, 0x1000);
  EXPECT_EQ(SRecords(builder), Crlf(std::string(kProgHeader) +
                                    "S1061000010203E3\n"
                                    "S9031000EC\n"));
}

// Forty bytes split into 16, 16 and 8, with counts 13, 13 and 0B, and each address goes up by the
// bytes before it. No entry is set, so the termination record carries address 0.
TEST(SRecordImage, SixteenBytesARecord) {
  ElfBuilder builder(false);
  builder.AddSection("D", Counting(40), 1, 3, 0x1000);
  EXPECT_EQ(SRecords(builder),
            Crlf(std::string(kProgHeader) +
                 "S1131000000102030405060708090A0B0C0D0E0F64\n"
                 "S1131010101112131415161718191A1B1C1D1E1F54\n"
                 "S10B10202021222324252627A8\n"
                 "S9030000FC\n"));
}

// The type is chosen per record, not per section: the first 16 bytes end at 0xFFFF and fit S1, the
// next record starts at 0x10000 and needs the three address bytes of S2. The termination type
// depends on the entry alone, here a 32-bit one and so S7.
TEST(SRecordImage, TypeFollowsEachRecordsAddress) {
  ElfBuilder builder(true);
  builder.SetEntry(0x12345678).AddSection("P", Counting(32, 0x40), 1, 6, 0xFFF0);
  EXPECT_EQ(SRecords(builder), Crlf(std::string(kProgHeader) +
                                    "S113FFF0404142434445464748494A4B4C4D4E4F85\n"
                                    "S214010000505152535455565758595A5B5C5D5E5F72\n"
                                    "S70512345678E6\n"));
}

// Both sides of the 16-bit and 24-bit limits, for data and entry alike: S1 pairs with S9, S2 with
// S8 and S3 with S7. The last row puts a byte at the highest 32-bit address, where address plus
// length no longer fits in 32 bits.
TEST(SRecordImage, AddressWidthsAndTerminationTypes) {
  struct Case {
    std::uint32_t address;
    std::uint32_t entry;
    std::string data_record;
    std::string end_record;
  };
  const Case cases[] = {
      {0x00FFFF, 0x00FFFF, "S104FFFFAA53", "S903FFFFFE"},
      {0x010000, 0x010000, "S205010000AA4F", "S804010000FA"},
      {0xFFFFFF, 0xFFFFFF, "S205FFFFFFAA53", "S804FFFFFFFE"},
      {0x1000000, 0x1000000, "S30601000000AA4E", "S70501000000F9"},
      {0xFFFFFFFF, 0xFFFFFFFF, "S306FFFFFFFFAA53", "S705FFFFFFFFFE"},
  };
  for (const Case& c : cases) {
    ElfBuilder builder(true);
    builder.SetEntry(c.entry).AddSection("P", {0xAA}, 1, 3, c.address);
    EXPECT_EQ(SRecords(builder),
              Crlf(std::string(kProgHeader) + c.data_record + "\n" + c.end_record + "\n"))
        << std::hex << c.address;
  }
}

// Folders are cut at either kind of slash, and a dot in a folder name does not count. The name
// keeps eight characters and the extension three, taken after the first dot, so two.dots.mot gives
// dot. A name without a dot leaves the whole field blank.
TEST(SRecordImage, HeaderRecordNamesTheFile) {
  struct Case {
    std::string path;
    std::string name_field;  // 11 characters
  };
  const Case cases[] = {
      {"prog.mot", "prog    mot"},
      {"dir.d/sub\\prog.mot", "prog    mot"},
      {"a_long_program_name.mot", "a_long_pmot"},
      {"noext", "           "},
      {"x.motorola", "x       mot"},
      {"two.dots.mot", "two     dot"},
  };
  for (const Case& c : cases) {
    OutputFile expected;
    expected.CreateInMemory();
    // The expected header comes from the record writer itself, as an S0 record at address 0, so
    // the rows need to state only the name field and not its checksum.
    WriteSRecord(expected,
                 {reinterpret_cast<const std::uint8_t*>(c.name_field.data()), 11}, 0, 0);
    ElfBuilder builder(true);
    EXPECT_EQ(SRecords(builder, c.path), expected.contents() + "S9030000FC\r\n") << c.path;
  }
}

// Every section that occupies memory and has its bytes in the file: SHF_ALLOC
// set and type not SHT_NOBITS, whatever the other flag bits and the type.
TEST(SRecordImage, EveryAllocatedSectionWithContents) {
  // Raw sh_type and sh_flags values. Bit 2 of the flags, SHF_ALLOC, decides: 0x402 is written and
  // 5 is not. Type 8, SHT_NOBITS, stays out even with flags 7.
  struct Case {
    std::uint32_t type;
    std::uint32_t flags;
    bool written;
  };
  const Case cases[] = {
      {1, 3, true},           {1, 6, true},         {1, 0x13, true},  {1, 0x80000006, true},
      {1, 2, true},           {1, 7, true},         {1, 0x80000002, true},
      {1, 0x80000003, true},  {1, 0x400 | 2, true},  // SHF_TLS
      {14, 3, true},          {15, 3, true},        {16, 3, true},    // init, fini, preinit arrays
      {7, 6, true},           {7, 2, true},         {2, 3, true},     {3, 2, true},
      {0x70000003, 2, true},  // processor-specific type
      {1, 0, false},          {1, 1, false},        {1, 4, false},    {1, 5, false},
      {1, 0x80000000, false}, {8, 3, false},        {8, 2, false},    {8, 7, false},
      {7, 0, false},          {14, 1, false},
  };
  for (const Case& c : cases) {
    ElfBuilder builder(true);
    builder.AddSection("S", {0xAA}, c.type, c.flags, 0x100);
    const std::string records = SRecords(builder);
    // Looks for the section's one complete record: 04+01+00+AA is AF, whose complement is 50.
    EXPECT_EQ(records.find("S1040100AA50") != std::string::npos, c.written)
        << c.type << " " << std::hex << c.flags;
  }
}

// B was added first and so comes first, although its address is higher. The bytes at 0x100 and
// 0x101 adjoin but keep a record per section, and the empty section gives no record at all.
TEST(SRecordImage, SectionsInNumberOrderWithoutJoining) {
  ElfBuilder builder(true);
  builder.AddSection("B", {2}, 1, 3, 0x101);
  builder.AddSection("A", {1}, 1, 3, 0x100);
  builder.AddSection("Empty", {}, 1, 3, 0x200);
  EXPECT_EQ(SRecords(builder), Crlf(std::string(kProgHeader) +
                                    "S104010102F7\n"
                                    "S104010001F9\n"
                                    "S9030000FC\n"));
}

TEST(SRecordImage, SectionsOutsideTheImageAreLeftOut) {
  ElfBuilder builder(true);
  builder.AddSection("Out", {1, 2, 3, 4}, 1, 6, 0x100);
  builder.AddSection("In", {5}, 1, 6, 0x200);
  const std::vector<std::uint8_t> good = builder.Build();
  // Section 0 is the null section, so number 1 is Out.
  const std::size_t out_header = testing::SectionHeaderPos(good, true, 1);
  struct Case {
    std::uint32_t offset, size;
  };
  // An offset past the end, a sum that wraps (0x10 + 0xFFFFFFF8 is 8 in 32 bits), and a sum of
  // 0xFFFFFFFE, which does not wrap but lies far beyond the image.
  const Case cases[] = {{0xFFFFFFF0, 4}, {0x10, 0xFFFFFFF8}, {0x7FFFFFFF, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = good;
    testing::PatchField(image, true, out_header + testing::kShOffsetField, c.offset, 4);
    testing::PatchField(image, true, out_header + testing::kShSizeField, c.size, 4);
    ElfPassHarness h(std::move(image));
    // The section pass accepts the file, so the bad section alone is dropped and In still gets its
    // record.
    ASSERT_TRUE(h.RunGetSection());
    OutputFile file;
    file.CreateInMemory();
    WriteSRecordImage(file, "prog.mot", h.reader, h.elf);
    EXPECT_EQ(file.contents(), Crlf(std::string(kProgHeader) + "S104020005F4\nS9030000FC\n"));
  }
}

TEST(SRecordImage, RefusedFileGivesHeaderAndTerminationOnly) {
  ElfBuilder builder(true);
  // Class 2 is ELFCLASS64.
  builder.SetClass(2).AddSection("P", {1}, 1, 6, 0x100);
  EXPECT_EQ(SRecords(builder), Crlf(std::string(kProgHeader) + "S9030000FC\n"));
}

// Initialised data that a PT_LOAD segment places in ROM (physical address)
// and start-up code copies to RAM (virtual address) is written at its ROM
// address; every other section at its own address.
TEST(SRecordImage, SectionsInACopiedSegmentGoToTheirLoadAddress) {
  using Segment = ElfBuilder::ProgramHeader;
  struct Case {
    const char* what;
    Segment segment;  // `section` 1 is P, 2 is D
    std::string data_record;  // how the record of D's four bytes begins
  };
  // The load address is the physical address plus D's distance from the segment's virtual address:
  // 0xFF4000 - 0xFF3FFE is 2, so the second row expects 0x0500 + 2 = 0x0502. In the remaining rows
  // D keeps its own address 0xFF4000, which takes an S2 record.
  const Case cases[] = {
      {"D in a copied segment", {1, 0, 0xFF4000, 0x04F4, 4, 6, 6, 1, 2}, "S10704F40A0B0C0D"},
      {"D 2 bytes into a copied segment", {1, 0, 0xFF3FFE, 0x0500, 6, 6, 6, 1, 2},
       "S1070502"},
      {"same physical and virtual address", {1, 0, 0xFF4000, 0xFF4000, 4, 4, 6, 1, 2},
       "S208FF4000"},
      {"not a PT_LOAD segment", {4, 0, 0xFF4000, 0x04F4, 4, 4, 6, 1, 2}, "S208FF4000"},
      {"physical address 0 (none given)", {1, 0, 0xFF4000, 0, 4, 4, 6, 1, 2}, "S208FF4000"},
      {"the segment holds P, not D", {1, 0, 0x400, 0x9000, 4, 4, 5, 1, 1}, "S208FF4000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElfBuilder builder(true);
    builder.AddSection("P", {1, 2, 3, 4}, 1, 6, 0x400);
    builder.AddSection("D", {0x0A, 0x0B, 0x0C, 0x0D}, 1, 3, 0xFF4000);
    builder.AddProgramHeader(c.segment);
    const std::string records = SRecords(builder);
    // Skips two lines, the header and P's record, to reach D's. This holds only while P fits in
    // one record of 16 bytes.
    const std::size_t data_line = records.find("\r\n", records.find("\r\n") + 2) + 2;
    // Compares just the start of the record; most rows give only type, count and address.
    EXPECT_EQ(records.substr(data_line, c.data_record.size()), c.data_record) << records;
  }
}

// Whole images of the section kinds that linkers mark otherwise than
// writable or executable: each must reach the .mot at its load address.
TEST(SRecordImage, GoldenImagesOfEachSectionKind) {
  using Section = ElfBuilder::Section;
  using Segment = ElfBuilder::ProgramHeader;
  constexpr std::uint32_t kA = testing::kShfAlloc;
  constexpr std::uint32_t kWA = testing::kShfWrite | testing::kShfAlloc;
  constexpr std::uint32_t kShtInitArray = 14;
  constexpr std::uint32_t kShfExclude = 0x80000000;
  struct Case {
    const char* what;
    std::uint32_t entry;
    std::vector<Section> sections;
    std::vector<Segment> segments;
    std::string records;  // between the header and the termination record
  };
  // Each row gives complete records with their checksums. PRAM's 20 bytes at 0x12000 split into 16
  // and 4, the second record at 0x12010 with count 08: three address bytes, four data bytes and
  // the checksum.
  const Case cases[] = {
      {"constants, allocated only (A)", 0xFFFF8000,
       {{"C", testing::kShtProgbits, kA, 0xFFFF8100, {0x11, 0x22, 0x33, 0x44}}},
       {},
       "S309FFFF810011223344CD\n"
       "S705FFFF80007C\n"},
      {"option bytes, allocated and excluded (AE)", 0xFFFF8000,
       {{"$ADDR_C_FE7F5D00", testing::kShtProgbits, kA | kShfExclude, 0xFE7F5D00,
         {0xFF, 0xFF, 0xFF, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF}}},
       {},
       "S30DFE7F5D00FFFFFFF8FFFFFFFF27\n"
       "S705FFFF80007C\n"},
      {".init_array", 0x400,
       {{".init_array", kShtInitArray, kWA, 0x2100, {0, 0, 4, 0x10, 0, 0, 4, 0x20}}},
       {},
       "S10B210000000410000004209B\n"
       "S9030400F8\n"},
      {"writable, allocated and executable (WAX)", 0x12000,
       {{"PRAM", testing::kShtProgbits, kWA | testing::kShfExecInstr, 0x12000,
         Counting(20, 0x40)}},
       {},
       "S214012000404142434445464748494A4B4C4D4E4F52\n"
       "S2080120105051525380\n"
       "S804012000DA\n"},
      // B's file offset is where C's bytes lie: NOBITS has none of its own.
      {"NOBITS before constants", 0x400,
       {{"B", testing::kShtNobits, kWA, 0x1000, {0xB0, 0xB1}},
        {"C", testing::kShtProgbits, kA, 0x2000, {0xC0, 0xC1}}},
       {},
       "S1052000C0C159\n"
       "S9030400F8\n"},
      {"initialised data in a segment with a load address", 0xFFFF8000,
       {{"R", testing::kShtProgbits, kWA, 0x1000, {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5}}},
       {{1, 0, 0x1000, 0xFFFF9000, 6, 6, 6, 1, 1}},
       "S30BFFFF9000D0D1D2D3D4D577\n"
       "S705FFFF80007C\n"},
  };
  for (const Case& c : cases) {
    // The image is little-endian, yet the expected addresses are written high byte first and the
    // data bytes in file order.
    ElfBuilder builder(false);
    builder.SetEntry(c.entry);
    for (const Section& section : c.sections) builder.AddSection(section);
    for (const Segment& segment : c.segments) builder.AddProgramHeader(segment);
    // Compares the whole file, so a surplus record fails the case as a missing one does.
    EXPECT_EQ(SRecords(builder), Crlf(std::string(kProgHeader) + c.records)) << c.what;
  }
}

}  // namespace
}  // namespace quenmar::elf
