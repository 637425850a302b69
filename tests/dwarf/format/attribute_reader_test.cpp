/*
 * Checks how single attribute values are decoded from raw section bytes, how they are stepped over
 * without decoding, and how numeric codes become padded names for the trace. One table of forms
 * with hand-written bytes drives both the decoding and the skipping test, so a new row is tried in
 * both. ReadAttribute fills an AttributeValue and returns the position after the value; the tests
 * compare both, since a wrong end would make the next attribute start in the wrong place. Further
 * tests use values longer than the 256-byte value area or cut off by the image end.
 */
#include "dwarf/format/attribute_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "dwarf/format/dwarf_names.h"
#include "support/elf_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::ByteWriter;

// One form with its raw bytes and the expected result. The last two numbers differ where bytes are
// read that are not part of the value: block1 {2, 0x91, 0x7C} has length 2 but consumes 3, its
// count byte included. A string's length does count the terminating zero, so "ab" has length 3.
struct FormCase {
  const char* label;
  std::uint32_t form;
  std::vector<std::uint8_t> bytes;  // the value as it lies in the section
  bool big_endian;
  std::uint32_t address_size;
  std::uint32_t number;  // first 32-bit number of the value area
  // Fixed-size values and blocks are dumped byte by byte in section order, so data2 gives "0x12
  // 0x34 " in both byte orders. LEB128 values give one hex number, strings their characters.
  std::string text;
  std::uint32_t length;
  std::size_t consumed;
};

// In the udata row each byte carries seven bits, lowest first: 0x65 + (0x0E << 7) + (0x26 << 14) =
// 624485. In the indirect chain 0x16 is read twice before 0x05 names the real form, so three form
// codes and two value bytes make 5 consumed. An unknown form leaves the position where the value
// would start.
std::vector<FormCase> FormCases() {
  return {
      {"addr4 BE", kFormAddr, {0x12, 0x34, 0x56, 0x78}, true, 4, 0x12345678,
       "0x12 0x34 0x56 0x78 ", 4, 4},
      {"addr4 LE", kFormAddr, {0x12, 0x34, 0x56, 0x78}, false, 4, 0x78563412,
       "0x12 0x34 0x56 0x78 ", 4, 4},
      {"addr2 BE", kFormAddr, {0xAB, 0xCD, 0xEF}, true, 2, 0xABCD, "0xAB 0xCD ", 2, 2},
      {"data2 BE", kFormData2, {0x12, 0x34}, true, 4, 0x1234, "0x12 0x34 ", 2, 2},
      {"data2 LE", kFormData2, {0x12, 0x34}, false, 4, 0x3412, "0x12 0x34 ", 2, 2},
      {"data4 BE", kFormData4, {0, 0, 1, 2}, true, 4, 0x0102, "0x00 0x00 0x01 0x02 ", 4, 4},
      {"data4 LE", kFormData4, {2, 1, 0, 0}, false, 4, 0x0102, "0x02 0x01 0x00 0x00 ", 4, 4},
      {"data8 BE", kFormData8, {0, 0, 0, 1, 0, 0, 0, 2}, true, 4, 2,
       "0x00 0x00 0x00 0x01 0x00 0x00 0x00 0x02 ", 8, 8},
      {"data8 LE", kFormData8, {2, 0, 0, 0, 1, 0, 0, 0}, false, 4, 2,
       "0x02 0x00 0x00 0x00 0x01 0x00 0x00 0x00 ", 8, 8},
      {"data1", kFormData1, {0x9C}, true, 4, 0x9C, "0x9C ", 1, 1},
      {"flag", kFormFlag, {0x01}, false, 4, 1, "0x01 ", 1, 1},
      {"ref1", kFormRef1, {0x20}, true, 4, 0x20, "0x20 ", 1, 1},
      {"ref2 LE", kFormRef2, {0x20, 0x01}, false, 4, 0x120, "0x20 0x01 ", 2, 2},
      {"ref4 BE", kFormRef4, {0, 0, 0x01, 0x20}, true, 4, 0x120, "0x00 0x00 0x01 0x20 ", 4, 4},
      {"ref_addr BE", kFormRefAddr, {0, 0, 0, 0x2A}, true, 4, 0x2A, "0x00 0x00 0x00 0x2A ", 4, 4},
      {"ref_addr LE", kFormRefAddr, {0x2A, 0, 0, 0}, false, 4, 0x2A, "0x2A 0x00 0x00 0x00 ", 4, 4},
      {"strp", kFormStrp, {0, 0, 0, 7}, true, 4, 7, "0x00 0x00 0x00 0x07 ", 4, 4},
      // ref8 keeps the bytes as they lie, whatever the byte order.
      {"ref8 BE", kFormRef8, {1, 2, 3, 4, 5, 6, 7, 8}, true, 4, 0x04030201,
       "0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 ", 8, 8},
      {"udata", kFormUdata, {0xE5, 0x8E, 0x26}, true, 4, 624485, "0x98765", 3, 3},
      {"ref_udata", kFormRefUdata, {0x7F}, true, 4, 0x7F, "0x7F", 1, 1},
      {"sdata -1", kFormSdata, {0x7F}, true, 4, 0xFFFFFFFF, "0xFFFFFFFF", 1, 1},
      {"sdata 300", kFormSdata, {0xAC, 0x02}, true, 4, 300, "0x12C", 2, 2},
      {"string", kFormString, {'a', 'b', 0}, true, 4, 0, "ab", 3, 3},
      {"block1 empty", kFormBlock1, {0}, true, 4, 0, "", 0, 1},
      {"block1", kFormBlock1, {2, 0x91, 0x7C}, true, 4, 0x7C91, "0x91 0x7C ", 2, 3},
      {"block2 BE", kFormBlock2, {0, 1, 0x50}, true, 4, 0x50, "0x50 ", 1, 3},
      {"block2 LE", kFormBlock2, {1, 0, 0x50}, false, 4, 0x50, "0x50 ", 1, 3},
      {"block4 BE", kFormBlock4, {0, 0, 0, 1, 0x50}, true, 4, 0x50, "0x50 ", 1, 5},
      {"block uleb", kFormBlock, {1, 0x50}, true, 4, 0x50, "0x50 ", 1, 2},
      {"indirect data1", kFormIndirect, {0x0b, 0x42}, true, 4, 0x42, "0x42 ", 1, 2},
      {"indirect chain", kFormIndirect, {0x16, 0x16, 0x05, 0x00, 0x07}, true, 4, 7, "0x00 0x07 ",
       2, 5},
      {"unknown form", 0x7F, {0xAA, 0xBB}, true, 4, 0, "", 0, 0},
      {"indirect to unknown", kFormIndirect, {0x30, 0xAA}, true, 4, 0, "", 0, 1},
  };
}

// Each value is read from its own bytes only: whatever follows them (zeros
// or ones) changes nothing.
TEST(ReadAttribute, FormTable) {
  for (const FormCase& c : FormCases()) {
    SCOPED_TRACE(c.label);
    for (const std::uint8_t after : {0x00, 0xFF}) {
      SCOPED_TRACE(static_cast<int>(after));
      // The byte in front makes a reader that ignores its start position fail, and is the reason
      // one is taken off the returned position below.
      std::vector<std::uint8_t> image = {0xEE};  // the value starts at position 1
      image.insert(image.end(), c.bytes.begin(), c.bytes.end());
      image.insert(image.end(), 8, after);
      const ByteReader reader(image, c.big_endian ? kBigEndianFlag : kLittleEndianFlag);
      AttributeValue value;
      const std::size_t next = ReadAttribute(reader, c.address_size, c.form, value, 1);
      EXPECT_EQ(value.Number(), c.number);
      EXPECT_EQ(value.text(), c.text);
      EXPECT_EQ(value.length, c.length);
      EXPECT_EQ(next - 1, c.consumed);
    }
  }
}

TEST(ReadAttribute, Data8KeepsAllEightBytesAsA64BitNumber) {
  // Read big-endian this is 0x1122334455667788. The value area holds it lowest byte first, so
  // Number() sees the low half and area[4] to area[7] hold 0x44, 0x33, 0x22, 0x11.
  const std::vector<std::uint8_t> image = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  AttributeValue value;
  ReadAttribute(ByteReader(image, kBigEndianFlag), 4, kFormData8, value, 0);
  EXPECT_EQ(value.Number(), 0x55667788u);
  EXPECT_EQ(value.area[4], 0x44);  // the high half follows, little-endian
  EXPECT_EQ(value.area[7], 0x11);
}

TEST(ReadAttribute, LongBlockKeeps256BytesAndMovesPastTheWholeBlock) {
  ByteWriter w(true);
  w.U16(300);
  for (int i = 0; i < 300; ++i) w.U8(i & 0xFF);
  const ByteReader reader(w.bytes(), kBigEndianFlag);
  AttributeValue value;
  // Two count bytes plus 300 block bytes: the position and the length follow the declared size,
  // although the value area keeps just the first 256 bytes.
  EXPECT_EQ(ReadAttribute(reader, 4, kFormBlock2, value, 0), 302u);
  EXPECT_EQ(value.length, 300u);
  EXPECT_EQ(value.area[255], 255);
  // 51 whole "0xNN " fields fit in 256 characters.
  EXPECT_EQ(value.text().size(), 255u);
  // The 51st and last field shows the block byte with index 50, which is 0x32.
  EXPECT_EQ(value.text().substr(250), "0x32 ");
}

TEST(ReadAttribute, LongStringKeeps256CharactersAndMovesPastIt) {
  ByteWriter w(true);
  w.CString(std::string(300, 's'));
  const ByteReader reader(w.bytes());
  AttributeValue value;
  // 300 characters and the terminating zero make 301 for both position and length, while the kept
  // text stops at 256 characters.
  EXPECT_EQ(ReadAttribute(reader, 4, kFormString, value, 0), 301u);
  EXPECT_EQ(value.text(), std::string(256, 's'));
  EXPECT_EQ(value.length, 301u);
}

// Dump text of zero bytes, five characters each. The cut block below shows two real bytes and 49
// zero fields, again 51 fields or 255 characters.
std::string ZeroFields(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "0x00 ";
  return text;
}

TEST(ReadAttribute, ValuesCutByTheImageEndReadNothingOutside) {
  struct Cut {
    std::uint32_t form;
    std::vector<std::uint8_t> bytes;
    std::size_t next;  // the position still moves as the value declares
    std::string text;
  };
  // The reader is built without a byte order flag, and the first row shows that it then reads
  // big-endian: the count is 0xFFFFFFF0. For the unterminated string the position still counts the
  // zero that is not there, 2 + 1 = 3. The unfinished LEB128 number stops at the image end
  // instead, at 2.
  const Cut cuts[] = {
      {kFormBlock4, {0xFF, 0xFF, 0xFF, 0xF0, 1, 2}, 4 + 0xFFFFFFF0u,
       "0x01 0x02 " + ZeroFields(49)},  // bytes past the end dump as zero
      {kFormBlock1, {3, 1}, 4, "0x01 0x00 0x00 "},
      {kFormString, {'a', 'b'}, 3, "ab"},  // no terminating zero
      {kFormData4, {1, 2}, 4, "0x01 0x02 0x00 0x00 "},
      {kFormUdata, {0x80, 0x80}, 2, "0x0"},
      {kFormIndirect, {0x16, 0x16}, 2, ""},  // indirect chain up to the end
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.form);
    const ByteReader reader(cut.bytes);
    AttributeValue value;
    EXPECT_EQ(ReadAttribute(reader, 4, cut.form, value, 0), cut.next);
    EXPECT_EQ(value.text(), cut.text);
  }
}

TEST(ReadAttribute, BlockValueAreaReadsInTheFilesOrder) {
  const std::vector<std::uint8_t> image = {3, 0x0c, 0x12, 0x34};
  AttributeValue value;
  ReadAttribute(ByteReader(image, kBigEndianFlag), 4, kFormBlock1, value, 0);
  // The area keeps block bytes in section order, so multi-byte operands inside a block need a
  // reader with the file's byte order. The area past the three block bytes reads as zero.
  const ByteReader area = value.AreaReader(kBigEndianFlag);
  EXPECT_EQ(area.U8(0), 0x0c);
  EXPECT_EQ(area.U16At(1), 0x1234u);
  EXPECT_EQ(area.U8(255), 0);
}

// The step-over used by the index pass and by skipped entries must end
// every value where ReadAttribute ends it, on the form table, on values cut
// by the image end and on random bytes for every form code.
TEST(SkipAttribute, EndsWhereReadAttributeEnds) {
  // Runs both functions from the same position and compares the end position and the form each
  // reports. The reading side serves as the reference, so this test finds disagreement between the
  // two, not an error they share; the form table above covers that.
  const auto agree = [](const ByteReader& reader, std::uint32_t address_size, std::uint32_t form,
                        std::size_t pos) {
    AttributeValue value;
    const std::size_t read_end = ReadAttribute(reader, address_size, form, value, pos);
    // Starts as a value that no row of the form table uses, so that a skip which forgets to report
    // the form is noticed.
    std::uint32_t form_read = 0xFFFF;
    EXPECT_EQ(SkipAttribute(reader, address_size, form, pos, form_read), read_end);
    EXPECT_EQ(form_read, value.form);
  };
  for (const FormCase& c : FormCases()) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> image = {0xEE};
    image.insert(image.end(), c.bytes.begin(), c.bytes.end());
    agree(ByteReader(image, c.big_endian ? kBigEndianFlag : kLittleEndianFlag), c.address_size,
          c.form, 1);
    // The same value cut short, a byte at a time.
    for (std::size_t cut = 1; cut < image.size(); ++cut) {
      const std::vector<std::uint8_t> part(image.begin(), image.begin() + cut);
      agree(ByteReader(part), c.address_size, c.form, 1);
    }
  }
  // The fixed seed gives the same sequence on each run, so a trial number from a failure message
  // can be reproduced.
  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::uint8_t> image(1 + random() % 12);
    for (std::uint8_t& byte : image) {
      // About one byte in four has its top bit set, which continues a LEB128 number. The others
      // stay below 24, which yields short block counts and known form codes, 0x16 for indirect
      // among them.
      byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 0x80 | random() : random() % 24);
    }
    // Form codes from 0 to 0x1F include ones without a meaning, and the address sizes from 0 to 8
    // include odd ones. The start position may equal the image size, where nothing is left to
    // read.
    const std::uint32_t form = random() % 0x20;
    const std::uint32_t address_size = random() % 9;
    SCOPED_TRACE(trial);
    agree(ByteReader(image, trial % 2 == 0 ? kBigEndianFlag : kLittleEndianFlag), address_size,
          form, random() % (image.size() + 1));
  }
}

// Everything a name function needs for one call. Members are initialized in the order they are
// declared: the channel takes the address of the console and the run is built from options and
// channel, so those must stay in front.
struct NameFixture {
  ConvertOptions options;
  std::string console;
  MessageChannel channel{&console};
  RunContext run{options, channel};
};

TEST(DwarfNames, WidthsMarksAndSpellings) {
  NameFixture f;
  // Set after the run context was built, and still seen by it: the names below appear only with
  // the dump switched on.
  f.options.dump = kOn;
  struct NameCase {
    void (*table)(const RunContext&, std::string&, std::uint32_t);
    std::uint32_t code;
    std::string expected;
  };
  const NameCase cases[] = {
      {AttributeName, 0x03, "DW_AT_name(0x03)                 "},
      {AttributeName, 0x3c, "DW_AT_declaretion(0x3C)          "},
      {AttributeName, 0x55, "DW_AT_ranges{3}(0x55)            "},
      {AttributeName, 0x01, "DW_AT_??????" "(0x01)               "},  // DW_AT_sibling
      {AttributeName, 0x2f, "DW_AT_??????" "(0x2F)               "},  // DW_AT_upper_bound
      {AttributeName, 0x38, "DW_AT_data_member_location(0x38) "},
      {FormName, 0x10, "DW_FORM_ref_addr(0x10)  "},
      {FormName, 0x02, "DW_??????" "(0x02)         "},
      {FormName, 0x16, "DW_FORM_indirect(0x16)  "},
      {TagName, 0x11, "DW_TAG_compiler_unit(0x11)          "},
      {TagName, 0x40, "DW_TAG_shared_type{3}(0x40)         "},
      {TagName, 0x03, "DW_TAG_??????" "(0x03)                 "},
      {TagName, 0x18, "DW_TAG_unspecified_parameters(0x18) "},
      {EncodingName, 0x08, "DW_ATE_undigned_char(0x08) "},
      {EncodingName, 0x01, "DW_ATE_??????" "(0x01)        "},
      {EncodingName, 0x05, "DW_ATE_signed(0x05)        "},
  };
  for (const NameCase& c : cases) {
    // Text left from an earlier call must be replaced, not appended to.
    std::string text = "old";
    c.table(f.run, text, c.code);
    EXPECT_EQ(text, c.expected);
  }
}

// The options keep their defaults here, so the codes are known ones but no name may be written.
TEST(DwarfNames, LeaveTheTextUntouchedWithoutTrace) {
  NameFixture f;
  std::string text = "unchanged";
  AttributeName(f.run, text, 0x03);
  FormName(f.run, text, 0x08);
  TagName(f.run, text, 0x34);
  EncodingName(f.run, text, 0x05);
  EXPECT_EQ(text, "unchanged");
}

}  // namespace
}  // namespace quenmar::dwarf
