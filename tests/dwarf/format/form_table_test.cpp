#include "dwarf/format/form_table.h"

#include <gtest/gtest.h>

#include <random>

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/foreign_forms.h"
#include "dwarf/format/unit_dialect.h"
#include "support/dwarf_builder.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

enum Code : std::uint32_t { kValueEntry = 1, kTarget };

// A value of `form` as its class holds it, for the builder to encode.
DwarfValue ValueOf(std::uint32_t form) {
  switch (DescribeForm(form).form_class) {
    case FormClass::kBlock:
    case FormClass::kExprloc: return Block({0x91, 0x7C, 0x03});
    case FormClass::kReference: return Ref("target");
    case FormClass::kString:
      if (form == kFormString || form == kFormStrp || form == kFormLineStrp) return Str("name");
      return form == kFormStrx || (form >= kFormStrx1 && form <= kFormStrx4) ? Str("name")
                                                                             : Index(1);
    case FormClass::kAddress: return Num(0x1234);
    default: return form == kFormData16 ? Block(std::vector<std::uint8_t>(16, 0x5A)) : Num(0x41);
  }
}

struct Built {
  DwarfBuilder dw;
  DwarfImage image;
  std::size_t value_pos = 0;  // after the entry's code
  std::size_t entry_end = 0;
};

// A unit whose last entry holds one value of `form` (through
// DW_FORM_indirect when `indirect`).
Built Build(std::uint32_t form, bool indirect, bool big_endian) {
  Built b{DwarfBuilder(big_endian), {}, 0, 0};
  AbbrevTable& t = b.dw.AddAbbrevTable();
  t.Add(kValueEntry, kTagVariable, false, {{kAtName, indirect ? kFormIndirect : form, -5}});
  t.Add(kTarget, kTagBaseType, false, {{kAtByteSize, kFormData1}});
  DwarfUnit& unit = b.dw.AddUnit(t, 5);
  unit.Entry(kTarget, {Num(4)}, "target");
  unit.Entry(kValueEntry, {indirect ? Indirect(form, ValueOf(form)) : ValueOf(form)}, "value");
  b.image = b.dw.BuildImage();
  const std::size_t info_start = b.image.elf.dwarf.debug_info_start;
  b.value_pos = info_start + b.dw.Offset("value") + 1;
  b.entry_end = info_start + b.image.elf.sections[1].sh_size;
  return b;
}

std::size_t UlebSize(std::uint32_t number) {
  std::size_t size = 1;
  while (number >= 0x80) {
    number >>= 7;
    ++size;
  }
  return size;
}

// Every form of the table, in both dialects, direct and through
// DW_FORM_indirect: reading a value and skipping it end where the test
// builder's encoding ends; a vendor unit reads nothing of a form after
// DWARF 2 and steps over no byte of it.
TEST(FormTable, ReadAndSkipEndWhereTheBuilderEndsEveryForm) {
  for (const std::uint32_t form : TableForms()) {
    if (form == kFormIndirect) continue;  // the other cases go through it
    for (const bool indirect : {false, true}) {
      for (const bool big_endian : {true, false}) {
        SCOPED_TRACE("form 0x" + std::to_string(form) + (indirect ? " indirect" : "") +
                     (big_endian ? " BE" : " LE"));
        const Built b = Build(form, indirect, big_endian);
        const ByteReader reader(b.image.bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
        const AttributeSpec pair{kAtName, indirect ? kFormIndirect : form, -5};
        const std::size_t value_start = b.value_pos + (indirect ? UlebSize(form) : 0);

        const LaterSections later = LaterSectionsOf(reader, b.image.elf);
        UnitDialect dialect;
        dialect.foreign = true;
        const ForeignForms forms{dialect, later, 4};
        AttributeValue value;
        std::uint32_t form_read = 0;
        EXPECT_EQ(ReadForeignAttribute(reader, forms, pair, value, b.value_pos), b.entry_end);
        EXPECT_EQ(SkipForeignAttribute(reader, 4, pair.form, b.value_pos, form_read),
                  b.entry_end);
        EXPECT_EQ(form_read, form);

        const bool vendor = DescribeForm(form).vendor;
        const std::size_t vendor_end = vendor ? b.entry_end : value_start;
        value.Clear();
        EXPECT_EQ(ReadAttribute(reader, 4, pair.form, value, b.value_pos), vendor_end);
        EXPECT_EQ(value.form, form);
        EXPECT_EQ(SkipAttribute(reader, 4, pair.form, b.value_pos, form_read), vendor_end);
        EXPECT_EQ(form_read, form);
        EXPECT_EQ(DescribeForm(form, FormDialect::kVendor).size,
                  vendor ? DescribeForm(form).size : FormSize::kNone);
      }
    }
  }
}

// The same agreement on random bytes, values cut by the image end included,
// for every form of the table and codes that are none: the foreign reader
// and its step-over end each value at one place (the vendor reader's
// agreement is SkipAttribute.EndsWhereReadAttributeEnds).
TEST(FormTable, ForeignSkipEndsWhereForeignReadEndsOnRandomBytes) {
  std::vector<std::uint32_t> forms(TableForms().begin(), TableForms().end());
  forms.insert(forms.end(), {0x00, 0x02, 0x2d, 0x7F, 0x1f03});
  const LaterSections later;
  UnitDialect dialect;
  dialect.foreign = true;
  std::mt19937 random(11);
  for (int trial = 0; trial < 6000; ++trial) {
    std::vector<std::uint8_t> image(1 + random() % 24);
    for (std::uint8_t& byte : image) {
      byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 0x80 | random() : random() % 48);
    }
    const std::uint32_t form = forms[random() % forms.size()];
    const std::uint32_t address_size = random() % 9;
    const std::size_t pos = random() % (image.size() + 1);
    SCOPED_TRACE("trial " + std::to_string(trial) + " form 0x" + std::to_string(form));
    const ByteReader reader(image, trial % 2 == 0 ? kBigEndianFlag : kLittleEndianFlag);
    const ForeignForms foreign{dialect, later, address_size};
    AttributeValue value;
    std::uint32_t form_read = 0;
    EXPECT_EQ(SkipForeignAttribute(reader, address_size, form, pos, form_read),
              ReadForeignAttribute(reader, foreign, {kAtName, form, 3}, value, pos));
  }
}

// The inline reads of the frequent forms (numbers and unit references of
// one, two or four bytes) give the value the reader of every form gives, on
// random bytes, values cut by the image end included, in both byte orders.
TEST(FormTable, ForeignFastReadsGiveTheValueOfThePlainRead) {
  std::vector<std::uint32_t> forms(TableForms().begin(), TableForms().end());
  forms.insert(forms.end(), {0x00, 0x02, 0x7F});
  const LaterSections later;
  UnitDialect dialect;
  dialect.foreign = true;
  dialect.unit_offset = 0x1230;
  std::mt19937 random(13);
  for (int trial = 0; trial < 6000; ++trial) {
    std::vector<std::uint8_t> image(1 + random() % 12);
    for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
    const std::uint32_t form = forms[random() % forms.size()];
    const std::size_t pos = random() % (image.size() + 1);
    SCOPED_TRACE("trial " + std::to_string(trial) + " form 0x" + std::to_string(form));
    const ByteReader reader(image, trial % 2 == 0 ? kBigEndianFlag : kLittleEndianFlag);
    const ForeignForms foreign{dialect, later, 4};
    const AttributeSpec pair{kAtName, form, 3};
    AttributeValue fast, plain;
    EXPECT_EQ(ReadForeignAttribute(reader, foreign, pair, fast, pos),
              ReadForeignAttributeByForm(reader, foreign, pair, plain, pos));
    EXPECT_EQ(fast.form, plain.form);
    EXPECT_EQ(fast.length, plain.length);
    EXPECT_EQ(fast.area, plain.area);
    EXPECT_EQ(fast.text(), plain.text());
  }
}

// Every form code of DWARF 2 to 5 (0x02 is reserved) and GCC's four have a
// row, the DWARF 2 ones marked as read by the vendor compilers' units, and
// TableForms lists exactly these.
TEST(FormTable, EveryDwarfFormHasARow) {
  std::vector<std::uint32_t> expected;
  for (std::uint32_t form = 0; form <= kFormAddrx4 + 1; ++form) {
    SCOPED_TRACE(form);
    const bool known = form != 0 && form != 0x02 && form <= kFormAddrx4;
    EXPECT_EQ(DescribeForm(form).size != FormSize::kNone, known);
    EXPECT_EQ(DescribeForm(form).vendor, known && form <= kFormIndirect);
    if (known) expected.push_back(form);
  }
  expected.insert(expected.end(),
                  {kFormGnuAddrIndex, kFormGnuStrIndex, kFormGnuRefAlt, kFormGnuStrpAlt});
  EXPECT_EQ(std::vector<std::uint32_t>(TableForms().begin(), TableForms().end()), expected);
}

// Sizes that the unit sets: the address size and the offset size.
TEST(FormTable, FixedSizesFollowTheUnit) {
  const FormParams narrow{2, 4};
  const FormParams wide{8, 8};
  const struct {
    std::uint32_t form;
    std::size_t narrow_bytes;
    std::size_t wide_bytes;
  } cases[] = {
      {kFormAddr, 2, 8},      {kFormStrp, 4, 8},  {kFormRefAddr, 4, 8},  {kFormSecOffset, 4, 8},
      {kFormLineStrp, 4, 8},  {kFormData4, 4, 4}, {kFormRefSup4, 4, 4},  {kFormStrx3, 3, 3},
      {kFormData16, 16, 16},  {kFormFlagPresent, 0, 0}, {kFormUdata, 0, 0},
      {kFormBlock2, 0, 0},    {kFormGnuStrpAlt, 4, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(FixedFormByteSize(DescribeForm(c.form), narrow), c.narrow_bytes);
    EXPECT_EQ(FixedFormByteSize(DescribeForm(c.form), wide), c.wide_bytes);
  }
}

}  // namespace
}  // namespace quenmar::dwarf
