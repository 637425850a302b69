/*
 * Checks ReadEntryValue, which decodes one value of a given form and returns the offset just past
 * it, or no offset when the form is refused. The first test encodes a value with ByteWriter,
 * decodes it again and compares the offset, the number and the text. Text comes from the bytes
 * themselves or, for the two string offset forms, from one of two small string sections. The
 * second test passes forms that must be refused.
 */
#include "dwarf/line/line_entry_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/elf_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::ByteWriter;

// A string section whose second name starts at offset 3.
SectionView Strings(const std::vector<std::uint8_t>& bytes) {
  return {ByteReader(bytes, kBigEndianFlag), 0, true};
}

// Each form a directory or file entry may take, as a DWARF 5 line table
// holds it: the value's bytes (a marker byte 0xEE after them), the number
// or name read and the bytes consumed, in 32- and 64-bit DWARF.
TEST(LineEntryFormat, EveryEntryFormEndsItsValueAndKeepsWhatItNames) {
  // Offset 3 starts a name in both tables, "dir" here and "f.c" in str, so a lookup in the wrong
  // section gives the wrong text.
  const std::vector<std::uint8_t> line_str = {'a', 'b', 0, 'd', 'i', 'r', 0};
  const std::vector<std::uint8_t> str = {'x', 0, 0, 'f', '.', 'c', 0};
  struct Case {
    std::uint32_t form;
    // Takes the offset size because kFormLineStrp and kFormStrp values are 4 bytes long in one run
    // and 8 in the other; the other writers ignore it.
    std::function<void(ByteWriter&, unsigned offset_size)> write;
    // Stays 0 for names and for values that are only stepped over, such as the -300 of kFormSdata.
    std::uint64_t number;
    std::string text;
  };
  const auto offset = [](ByteWriter& w, unsigned size, std::uint32_t value) {
    if (size == 8) {
      w.U64(value);
    } else {
      w.U32(value);
    }
  };
  const Case cases[] = {
      {kFormString, [](ByteWriter& w, unsigned) { w.CString("main.c"); }, 0, "main.c"},
      {kFormLineStrp, [&](ByteWriter& w, unsigned size) { offset(w, size, 3); }, 0, "dir"},
      {kFormStrp, [&](ByteWriter& w, unsigned size) { offset(w, size, 3); }, 0, "f.c"},
      {kFormData1, [](ByteWriter& w, unsigned) { w.U8(0x81); }, 0x81, ""},
      {kFormFlag, [](ByteWriter& w, unsigned) { w.U8(1); }, 1, ""},
      {kFormStrx1, [](ByteWriter& w, unsigned) { w.U8(7); }, 7, ""},
      {kFormData2, [](ByteWriter& w, unsigned) { w.U16(0x1234); }, 0x1234, ""},
      {kFormStrx2, [](ByteWriter& w, unsigned) { w.U16(0x0102); }, 0x0102, ""},
      {kFormStrx3, [](ByteWriter& w, unsigned) { w.U8(1).U8(2).U8(3); }, 0, ""},  // stepped over
      {kFormData4, [](ByteWriter& w, unsigned) { w.U32(0x12345678); }, 0x12345678, ""},
      {kFormStrx4, [](ByteWriter& w, unsigned) { w.U32(9); }, 9, ""},
      {kFormData8, [](ByteWriter& w, unsigned) { w.U64(0x1122334455667788u); },
       0x1122334455667788u, ""},
      {kFormData16, [](ByteWriter& w, unsigned) { w.Bytes(std::vector<std::uint8_t>(16, 0x5A)); },
       0, ""},
      {kFormUdata, [](ByteWriter& w, unsigned) { w.ULEB(624485); }, 624485, ""},
      {kFormStrx, [](ByteWriter& w, unsigned) { w.ULEB(300); }, 300, ""},
      {kFormSdata, [](ByteWriter& w, unsigned) { w.SLEB(-300); }, 0, ""},  // stepped over
      {kFormBlock, [](ByteWriter& w, unsigned) { w.ULEB(2).U8(1).U8(2); }, 0, ""},
      {kFormBlock1, [](ByteWriter& w, unsigned) { w.U8(2).U8(1).U8(2); }, 0, ""},
      {kFormBlock2, [](ByteWriter& w, unsigned) { w.U16(2).U8(1).U8(2); }, 0, ""},
      {kFormBlock4, [](ByteWriter& w, unsigned) { w.U32(2).U8(1).U8(2); }, 0, ""},
  };
  const SectionView line_str_view = Strings(line_str);
  const SectionView str_view = Strings(str);
  for (const Case& c : cases) {
    for (const unsigned offset_size : {4u, 8u}) {
      SCOPED_TRACE("form 0x" + std::to_string(c.form) + " offset size " +
                   std::to_string(offset_size));
      ByteWriter w(true);
      c.write(w, offset_size);
      // Taken before the marker is added, so it is the exact offset expected back: kFormBlock4
      // gives 6, four length bytes and two of content.
      const std::size_t value_size = w.bytes().size();
      w.U8(0xEE);
      const ByteReader reader(w.bytes(), kBigEndianFlag);
      // A new object for each run, so nothing left from the previous form can satisfy the checks
      // below.
      EntryValue value;
      const auto next =
          ReadEntryValue(reader, 0, c.form, {line_str_view, str_view, offset_size}, value);
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(*next, value_size);
      EXPECT_EQ(value.number, c.number);
      EXPECT_EQ(value.text, c.text);
    }
  }
}

// A form no entry may take leaves nothing after it to be found.
TEST(LineEntryFormat, FormsOutsideTheEntryFormsHaveNoEnd) {
  // Each byte is also a complete LEB128 value of 1, so a refusal comes from the form and not from
  // running out of data.
  const std::vector<std::uint8_t> bytes(32, 0x01);
  const ByteReader reader(bytes, kBigEndianFlag);
  const SectionView none;
  const std::uint32_t forms[] = {kFormAddr,      kFormRef4,     kFormRefAddr,     kFormIndirect,
                                 kFormSecOffset, kFormExprloc,  kFormFlagPresent, kFormAddrx,
                                 kFormImplicitConst, kFormStrpSup, kFormGnuStrIndex, 0x02, 0x7F};
  for (const std::uint32_t form : forms) {
    SCOPED_TRACE(form);
    EntryValue value;
    EXPECT_FALSE(ReadEntryValue(reader, 0, form, {none, none, 4}, value).has_value());
  }
}

}  // namespace
}  // namespace quenmar::dwarf
