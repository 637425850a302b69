#include "dwarf/format/foreign_forms.h"

#include <gtest/gtest.h>

#include <optional>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/unit_dialect.h"
#include "support/dwarf_builder.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Abbreviation codes. They stay below 128 so that each takes one LEB128 byte, which the
// computation of the value's position in Build relies on.
enum Code : std::uint32_t { kValueEntry = 1, kTarget, kLeading };

// One value as the producer encodes it and as the rules must receive it. For string results the
// text is compared and the number ignored.
struct ForeignFormCase {
  const char* label;
  std::uint32_t form;
  DwarfValue value;
  std::uint32_t form_seen;               // the vendor-shaped form the rules get
  std::optional<std::uint32_t> number;   // nothing: the referenced entry's offset
  std::string text;                      // checked when the result is a string
  std::int32_t implicit_const = 0;
};

// .debug_rnglists / .debug_loclists: a 12-byte header with two offsets after it.
std::vector<std::uint8_t> ListSection(bool big_endian) {
  ByteWriter w(big_endian);
  // The length counts what follows it: 8 remaining header bytes and 8 bytes for two offsets. List
  // offsets count from the end of the 12-byte header, so list 1 lies at 12 + 0x20 = 0x2C in the
  // section.
  w.U32(8 + 8).U16(5).U8(4).U8(0).U32(2).U32(0x10).U32(0x20);
  return w.bytes();
}

std::vector<ForeignFormCase> Cases() {
  // References that count from their own unit become ref_addr, strings kept in other sections
  // become in-place strings, and an expression becomes a block. The implicit_const row takes its
  // -5 from the abbreviation, so the entry itself holds no bytes for it. The last two rows check
  // that forms already known keep their form.
  std::vector<ForeignFormCase> cases = {
      {"ref1", kFormRef1, Ref("target"), kFormRefAddr, std::nullopt, ""},
      {"ref2", kFormRef2, Ref("target"), kFormRefAddr, std::nullopt, ""},
      {"ref4", kFormRef4, Ref("target"), kFormRefAddr, std::nullopt, ""},
      {"ref8", kFormRef8, Ref("target"), kFormRefAddr, std::nullopt, ""},
      {"ref_udata", kFormRefUdata, Ref("target"), kFormRefAddr, std::nullopt, ""},
      {"strp", kFormStrp, Str("alpha"), kFormString, 0, "alpha"},
      {"line_strp", kFormLineStrp, Str("beta.c"), kFormString, 0, "beta.c"},
      {"strx", kFormStrx, Str("gamma"), kFormString, 0, "gamma"},
      {"sec_offset", kFormSecOffset, Num(0x1234), kFormData4, 0x1234, ""},
      {"exprloc", kFormExprloc, Block({0x91, 0x7C}), kFormBlock1, 0x7C91, "0x91 0x7C "},
      {"flag_present", kFormFlagPresent, Num(0), kFormFlag, 1, ""},
      {"implicit_const", kFormImplicitConst, Num(0), kFormSdata, 0xFFFFFFFBu, "", -5},
      // The second list of each section: its offset from the table plus the base.
      {"loclistx", kFormLoclistx, Num(1), kFormData4, 12 + 0x20, ""},
      {"rnglistx", kFormRnglistx, Num(1), kFormData4, 12 + 0x20, ""},
      {"data16 read past", kFormData16, Block(std::vector<std::uint8_t>(16, 0x5A)), kFormData16,
       std::nullopt, ""},
      {"ref_sig8 read past", kFormRefSig8, Num(0x1122334455667788u), kFormRefSig8, std::nullopt,
       ""},
      {"indirect strx1", kFormIndirect, Indirect(kFormStrx1, Str("delta")), kFormString, 0,
       "delta"},
      {"data2 as ever", kFormData2, Num(0x1234), kFormData2, 0x1234, ""},
      {"string as ever", kFormString, Str("in place"), kFormString, 0, "in place"},
  };
  // These forms differ in the width of the stored index, from one to four bytes, so a wrong width
  // shows up as a wrong end position.
  for (const std::uint32_t form : {kFormStrx1, kFormStrx2, kFormStrx3, kFormStrx4}) {
    cases.push_back({"strxN", form, Str("epsilon"), kFormString, 0, "epsilon"});
  }
  // The entry stores an index; the address itself stands in the address table and has to be
  // fetched from there.
  for (const std::uint32_t form :
       {kFormAddrx, kFormAddrx1, kFormAddrx2, kFormAddrx3, kFormAddrx4}) {
    cases.push_back({"addrxN", form, Num(0x12345678), kFormAddr, 0x12345678, ""});
  }
  return cases;
}

// A unit before the one that holds the value puts a string and an address
// first in their tables, so that indexes and unit-relative references
// count from something other than zero.
struct Built {
  DwarfBuilder dw;
  DwarfImage image;
  // This position and the next are counted from the start of the image, while the target and unit
  // offsets below are counted from the start of .debug_info.
  std::size_t value_pos = 0;
  std::size_t entry_end = 0;
  std::uint32_t target = 0;
  std::uint32_t unit_offset = 0;
};

// Puts the case's value into the last entry of the second unit and records where it lies. The
// image is built after both units and both list sections are in place, so that it contains them.
Built Build(const ForeignFormCase& c, bool big_endian) {
  Built b{DwarfBuilder(big_endian), {}, 0, 0, 0, 0};
  AbbrevTable& t = b.dw.AddAbbrevTable();
  t.Add(kValueEntry, kTagVariable, false, {{kAtName, c.form, c.implicit_const}});
  t.Add(kTarget, kTagBaseType, false, {{kAtByteSize, kFormData1}});
  t.Add(kLeading, kTagBaseType, false, {{kAtName, kFormStrx1}, {kAtLowPc, kFormAddrx1}});
  b.dw.AddUnit(t, 5).Entry(kLeading, {Str("first"), Num(0xAAAA)});
  DwarfUnit& unit = b.dw.AddUnit(t, 5);
  unit.Entry(kTarget, {Num(4)}, "target");
  unit.Entry(kValueEntry, {c.value}, "value");
  b.dw.SetSection(".debug_rnglists", ListSection(big_endian));
  b.dw.SetSection(".debug_loclists", ListSection(big_endian));
  b.image = b.dw.BuildImage();
  const std::size_t info_start = b.image.elf.dwarf.debug_info_start;
  b.value_pos = info_start + b.dw.Offset("value") + 1;  // after the one-byte code
  // The value entry is the last one and has a single attribute, with no null entry behind it, so
  // the end of the section is also the end of the value.
  b.entry_end = info_start + b.image.elf.sections[1].sh_size;
  b.target = b.dw.Offset("target");
  b.unit_offset = b.dw.UnitOffset(1);
  return b;
}

TEST(ForeignForms, EachFormGivesTheRulesTheVendorShapedValue) {
  for (const ForeignFormCase& c : Cases()) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + " form 0x" + std::to_string(c.form) +
                   (big_endian ? " BE" : " LE"));
      const Built b = Build(c, big_endian);
      const ByteReader reader(b.image.bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
      const LaterSections later = LaterSectionsOf(reader, b.image.elf);
      UnitDialect dialect;
      dialect.foreign = true;
      dialect.version = 5;
      // The forms ref1 to ref8 and ref_udata store a distance from the start of their unit. This
      // offset has to be added to give the section-wide position that b.target holds.
      dialect.unit_offset = b.unit_offset;
      const ForeignForms forms{dialect, later, 4};
      const AttributeSpec pair{kAtName, c.form, c.implicit_const};

      AttributeValue value;
      const std::size_t next = ReadForeignAttribute(reader, forms, pair, value, b.value_pos);
      EXPECT_EQ(next, b.entry_end);
      EXPECT_EQ(value.form, c.form_seen);
      // For data16 and ref_sig8 none of these branches applies: they are read past, so their form
      // and end position are all that is checked.
      if (c.form_seen == kFormString) {
        EXPECT_EQ(value.text_view(), c.text);
      } else if (c.number.has_value()) {
        EXPECT_EQ(value.Number(), *c.number);
      } else if (c.form_seen == kFormRefAddr) {
        EXPECT_EQ(value.Number(), b.target);
      }
      // In this table the exprloc row is the one that gets here, with the dump of its block bytes.
      if (!c.text.empty() && c.form_seen != kFormString) {
        EXPECT_EQ(value.text(), c.text);
      }

      // Skipping needs no dialect and no other sections. It reports the form as encoded, not the
      // one the rules see: for the indirect row that is strx1, where reading gives string.
      std::uint32_t form_read = 0;
      EXPECT_EQ(SkipForeignAttribute(reader, 4, c.form, b.value_pos, form_read), next);
      EXPECT_EQ(form_read, c.form == kFormIndirect ? c.value.indirect_form : c.form);
    }
  }
}

// Indexes past their tables, offsets past their sections and sections that
// are missing give an empty name or a zero number, never bytes outside.
TEST(ForeignForms, IndexesAndOffsetsPastTheirTablesReadNothingOutside) {
  // The huge indexes also test the arithmetic. With 4-byte table fields, 0xFFFFFFFF * 4 cut to 32
  // bits is 0xFFFFFFFC, and adding a small table base would wrap round to the front of the
  // section. In the rnglistx row the missing offset counts as zero, which leaves the base of 12.
  const ForeignFormCase cases[] = {
      {"strx past the offsets", kFormStrx, Index(1000), kFormString, 0, ""},
      {"strx4 huge index", kFormStrx4, Index(0xFFFFFFFFu), kFormString, 0, ""},
      {"strp past .debug_str", kFormStrp, Num(0x7FFFFFF0), kFormString, 0, ""},
      {"line_strp without the section", kFormLineStrp, Num(3), kFormString, 0, ""},
      {"addrx past the table", kFormAddrx, Index(500), kFormAddr, 0, ""},
      {"addrx4 huge index", kFormAddrx4, Index(0xFFFFFFFFu), kFormAddr, 0, ""},
      {"rnglistx past the offsets", kFormRnglistx, Index(0x3FFFFFFF), kFormData4, 12, ""},
  };
  for (const ForeignFormCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Built b = Build(c, true);
    const ByteReader reader(b.image.bytes, kBigEndianFlag);
    const LaterSections later = LaterSectionsOf(reader, b.image.elf);
    UnitDialect dialect;
    // No case here is a reference, so the unit offset can keep its default.
    dialect.foreign = true;
    const ForeignForms forms{dialect, later, 4};
    AttributeValue value;
    // A failed lookup must not change how many bytes the value takes in its entry, or the
    // attributes after it would be misread.
    EXPECT_EQ(ReadForeignAttribute(reader, forms, {kAtName, c.form}, value, b.value_pos),
              b.entry_end);
    EXPECT_EQ(value.form, c.form_seen);
    if (c.form_seen == kFormString) {
      EXPECT_EQ(value.text_view(), "");
    } else {
      EXPECT_EQ(value.Number(), *c.number);
    }
  }
}

// The producer decides for units before DWARF 4; from version 4 on every unit
// is foreign.
TEST(UnitDialect, VersionAndProducerDecideTheDialect) {
  const struct {
    std::uint16_t version;
    const char* producer;
    std::uint32_t producer_form;
    bool foreign;
  } cases[] = {
      {2, "GNU C17 12.2.0", kFormString, true},
      {3, "GNU C17 12.2.0", kFormStrp, true},
      {2, "clang version 14.0.6", kFormString, true},
      {3, "Ubuntu clang version 14", kFormString, true},
      {2, "Renesas Optimizing Compiler", kFormString, false},
      {3, "Renesas Optimizing Compiler", kFormString, false},
      {2, "GNUC", kFormString, false},
      {4, "Renesas Optimizing Compiler", kFormString, true},
      {5, "Renesas Optimizing Compiler", kFormStrx1, true},
      {4, "GNU C17 12.2.0", kFormLineStrp, true},
      {5, "clang version 14", kFormStrx1, true},
  };
  for (const auto& c : cases) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE(std::to_string(c.version) + " " + c.producer);
      DwarfBuilder dw(big_endian);
      AbbrevTable& t = dw.AddAbbrevTable();
      t.Add(1, kTagCompileUnit, false, {{kAtName, kFormString}, {kAtProducer, c.producer_form}});
      dw.AddUnit(t, c.version).Entry(1, {Str("a.c"), Str(c.producer)});
      const DwarfImage image = dw.BuildImage();
      const ByteReader reader(image.bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
      const elf::SectionHeader& info = image.elf.sections[1];
      const elf::SectionHeader& abbrev = image.elf.sections[2];
      const UnitHeader header = ReadUnitHeaderAt(reader, info.sh_offset);
      const UnitDialect dialect = ReadUnitDialect(
          reader, header, info.sh_offset, {abbrev.sh_offset, abbrev.sh_offset + abbrev.sh_size},
          LaterSectionsOf(reader, image.elf), 4);
      EXPECT_EQ(dialect.foreign, c.foreign);
      EXPECT_EQ(dialect.version, c.version);
    }
  }
}

}  // namespace
}  // namespace quenmar::dwarf
