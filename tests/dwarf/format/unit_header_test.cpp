// The one reader of .debug_info unit headers: the fields as they stand in
// the image, the next unit's position as unit_length gives it, and where the
// unit's entries end within the section.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/unit_header.h"
#include "support/dwarf_builder.h"

namespace quenmar::dwarf {
namespace {

using testing::DwarfBuilder;
using testing::DwarfImage;
using testing::Num;
using testing::Str;

constexpr std::uint32_t kAbbrevOffset = 0x01020304;  // each byte tells its place
// Size of a 32-bit DWARF 2 to 4 unit header: 4 bytes of length, 2 of version, 4 of abbreviation
// offset and 1 of address size.
constexpr std::size_t kHeaderSize = 11;

// What varies between the test units; the defaults describe a big-endian DWARF 2 unit with 4-byte
// addresses.
struct Unit {
  bool big_endian = true;
  std::uint16_t version = 2;
  std::uint8_t address_size = 4;
  std::optional<std::uint32_t> length;  // replaces the computed unit_length
};

// One unit with a compile-unit entry, behind 64 filler bytes.
DwarfImage UnitImage(const Unit& u) {
  DwarfBuilder dw(u.big_endian, u.address_size);
  auto& table = dw.AddAbbrevTable();
  table.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  auto& unit = dw.AddUnit(table, u.version);
  unit.Entry(1, {Str("a.c"), Num(1)}).Null();
  // Replaces the offset of the real table. That is fine here because reading a header only returns
  // the offset and does not follow it.
  unit.SetAbbrevOffset(kAbbrevOffset);
  // An overridden length changes the field alone; the bytes of the unit and the size of the
  // section stay as they are.
  if (u.length) unit.SetLength(*u.length);
  return dw.BuildImage();
}

// Section 1 of the built image is .debug_info. Its start is a position in the image, as is the end
// below, which lies one past the last byte.
std::size_t InfoStart(const DwarfImage& image) { return image.elf.sections[1].sh_offset; }
std::size_t InfoEnd(const DwarfImage& image) {
  return InfoStart(image) + image.elf.sections[1].sh_size;
}

struct HeaderCase {
  const char* name;
  Unit unit;
};

const HeaderCase kHeaderCases[] = {
    {"DWARF 2, big-endian", {true, 2, 4, std::nullopt}},
    {"DWARF 2, little-endian", {false, 2, 4, std::nullopt}},
    {"DWARF 3, big-endian, 2-byte addresses", {true, 3, 2, std::nullopt}},
    {"DWARF 3, little-endian", {false, 3, 4, std::nullopt}},
    {"a length past the section end", {true, 2, 4, 0x10000}},
    {"the 64-bit DWARF length escape", {false, 3, 4, 0xFFFFFFFF}},
    {"a zero length", {true, 2, 4, 0}},
    {"a length ending inside the header", {false, 2, 4, 6}},
    {"a length ending with the header", {true, 3, 4, 7}},
};

TEST(UnitHeader, ReadsEachFieldInTheRunsByteOrder) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.name);
    const DwarfImage image = UnitImage(c.unit);
    const ByteReader reader(image.bytes, c.unit.big_endian ? kBigEndianFlag : kLittleEndianFlag);
    const std::size_t start = InfoStart(image);
    const UnitHeader header = ReadUnitHeaderAt(reader, start);
    const std::uint32_t length =
        c.unit.length.value_or(static_cast<std::uint32_t>(image.elf.sections[1].sh_size - 4));
    EXPECT_EQ(header.offset, start);
    EXPECT_EQ(header.unit_length, length);
    EXPECT_EQ(header.version, c.unit.version);
    EXPECT_EQ(header.abbrev_offset, kAbbrevOffset);
    EXPECT_EQ(header.address_size, c.unit.address_size);
    EXPECT_EQ(header.first_entry(), start + kHeaderSize);
    EXPECT_EQ(header.next, start + 4 + std::size_t{length});
    EXPECT_EQ(header.entries_end(InfoEnd(image)), std::min(header.next, InfoEnd(image)));
  }
}

// A section that ends `k` bytes into the unit: the unit's entries end
// there, while the next unit stays where unit_length puts it.
TEST(UnitHeader, SectionEndAtEveryPrefixOfTheUnit) {
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    const DwarfImage image = UnitImage({big_endian, 2, 4, std::nullopt});
    const ByteReader reader(image.bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
    const std::size_t start = InfoStart(image);
    const UnitHeader header = ReadUnitHeaderAt(reader, start);
    for (std::size_t k = 0; k <= header.next - start; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(header.entries_end(start + k), std::min(header.next, start + k));
    }
  }
}

// `value`, a field of `size` bytes of which only the first `present` lie in
// the image: the missing bytes read as zero.
std::uint32_t Kept(std::uint32_t value, std::size_t size, std::size_t present, bool big_endian) {
  // With 0x01020304 and two of four bytes present, big-endian keeps the bytes 01 02 and gives
  // 0x01020000, while little-endian keeps 04 03 and gives 0x0304.
  if (present >= size) return value;
  // Here at most three bytes are present, so the shift is 24 at most. With none present the mask
  // is zero.
  const std::uint32_t low_bytes = (std::uint32_t{1} << (8 * present)) - 1;
  if (!big_endian) return value & low_bytes;
  const unsigned missing_bits = static_cast<unsigned>(8 * (size - present));
  // Nothing present is handled apart, because for a 4-byte field it would mean shifting a 32-bit
  // value by 32, which is undefined.
  return present == 0 ? 0 : value >> missing_bits << missing_bits;
}

// How many bytes of a field that starts at offset "at" survive when k header bytes are left. For
// the abbreviation offset at 6 and k = 8 that is 2. The comparison comes first because k - at is
// unsigned and would wrap for a field that lies wholly past the end.
std::size_t PresentBytes(std::size_t k, std::size_t at, std::size_t size) {
  return k <= at ? 0 : std::min(k - at, size);
}

// An image that ends `k` bytes into the header: what lies past it reads as
// zero.
TEST(UnitHeader, ImageEndAtEveryPrefixOfTheHeader) {
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    const DwarfImage image = UnitImage({big_endian, 3, 4, std::nullopt});
    const std::size_t start = InfoStart(image);
    const std::uint32_t order = big_endian ? kBigEndianFlag : kLittleEndianFlag;
    const UnitHeader whole = ReadUnitHeaderAt(ByteReader(image.bytes, order), start);
    for (std::size_t k = 0; k < kHeaderSize; ++k) {
      SCOPED_TRACE(k);
      const std::vector<std::uint8_t> cut(image.bytes.begin(), image.bytes.begin() + start + k);
      const ByteReader reader(cut, order);
      const UnitHeader header = ReadUnitHeaderAt(reader, start);
      EXPECT_EQ(header.unit_length,
                Kept(whole.unit_length, 4, PresentBytes(k, 0, 4), big_endian));
      EXPECT_EQ(header.version, Kept(whole.version, 2, PresentBytes(k, 4, 2), big_endian));
      EXPECT_EQ(header.abbrev_offset,
                Kept(whole.abbrev_offset, 4, PresentBytes(k, 6, 4), big_endian));
      EXPECT_EQ(header.address_size, 0u);  // the eleventh byte
      EXPECT_EQ(header.next, start + 4 + std::size_t{header.unit_length});
    }
  }
}

// DWARF 2 to 4 put the abbreviation offset before the address size; DWARF 5
// (and any later version number) puts unit_type and the address size first,
// with a signature or dwo_id before the first entry of some unit types.
TEST(UnitHeader, LayoutByVersionAndUnitType) {
  // A unit type position of 0 stands for a layout without that field, as offset 0 belongs to the
  // length. The version 4 row passes a unit type that must be ignored. Skeleton and split compile
  // units add an 8-byte dwo_id to the 12 common bytes, giving 20; type units add an 8-byte
  // signature and a 4-byte type offset, giving 24.
  const struct {
    std::uint32_t version;
    std::uint32_t unit_type;
    UnitHeaderLayout layout;
  } cases[] = {
      {0, 0, {0, 6, 10, kHeaderSize}},
      {2, 0, {0, 6, 10, kHeaderSize}},
      {3, 0, {0, 6, 10, kHeaderSize}},
      {4, kUnitTypeType, {0, 6, 10, kHeaderSize}},
      {5, kUnitTypeCompile, {6, 8, 7, 12}},
      {5, kUnitTypePartial, {6, 8, 7, 12}},
      {5, kUnitTypeSkeleton, {6, 8, 7, 20}},
      {5, kUnitTypeSplitCompile, {6, 8, 7, 20}},
      {5, kUnitTypeType, {6, 8, 7, 24}},
      {5, kUnitTypeSplitType, {6, 8, 7, 24}},
      {0xFFFF, kUnitTypeCompile, {6, 8, 7, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.unit_type));
    const UnitHeaderLayout layout = UnitHeaderLayoutFor(c.version, c.unit_type);
    EXPECT_EQ(layout.unit_type_at, c.layout.unit_type_at);
    EXPECT_EQ(layout.abbrev_offset_at, c.layout.abbrev_offset_at);
    EXPECT_EQ(layout.address_size_at, c.layout.address_size_at);
    EXPECT_EQ(layout.header_size, c.layout.header_size);
  }
}

TEST(UnitHeader, Dwarf5TypeUnitThenCompileUnit) {
  for (const bool big_endian : {true, false}) {
    SCOPED_TRACE(big_endian);
    DwarfBuilder dw(big_endian, 4);
    auto& abbrevs = dw.AddAbbrevTable();
    abbrevs.Add(1, kTagCompileUnit, false, {{kAtName, kFormString}});
    auto& second = dw.AddAbbrevTable();
    second.Add(1, kTagCompileUnit, false, {{kAtName, kFormString}});
    dw.AddTypeUnit(abbrevs, 0x0102030405060708u).Entry(1, {Str("t")});
    dw.AddUnit(second, 5).Entry(1, {Str("c")});
    const DwarfImage image = dw.BuildImage();
    const ByteReader reader(image.bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
    const std::size_t start = image.elf.sections[1].sh_offset;

    const UnitHeader type_unit = ReadUnitHeaderAt(reader, start);
    EXPECT_EQ(type_unit.version, 5u);
    EXPECT_EQ(type_unit.unit_type, kUnitTypeType);
    EXPECT_TRUE(type_unit.is_type_unit());
    EXPECT_EQ(type_unit.address_size, 4u);
    EXPECT_EQ(type_unit.abbrev_offset, 0u);
    EXPECT_EQ(type_unit.first_entry(), start + 24);
    EXPECT_EQ(type_unit.next, start + dw.UnitOffset(1));

    const UnitHeader compile_unit = ReadUnitHeaderAt(reader, type_unit.next);
    EXPECT_EQ(compile_unit.unit_type, kUnitTypeCompile);
    EXPECT_FALSE(compile_unit.is_type_unit());
    EXPECT_EQ(compile_unit.address_size, 4u);
    EXPECT_EQ(compile_unit.abbrev_offset, static_cast<std::uint32_t>(dw.AbbrevBytes().size() / 2));
    EXPECT_EQ(compile_unit.first_entry(), type_unit.next + 12);
    EXPECT_EQ(compile_unit.next, start + image.elf.sections[1].sh_size);
  }
}

}  // namespace
}  // namespace quenmar::dwarf
