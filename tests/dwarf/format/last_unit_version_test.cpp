// LastUnitVersion foresees the DWARF version the debug-information walk
// leaves behind: the line programs are decoded with it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dwarf/format/last_unit_version.h"
#include "support/dwarf_builder.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using testing::DwarfBuilder;
using testing::WalkHarness;

struct UnitCase {
  const char* name;
  std::vector<std::uint16_t> versions;          // one empty unit each
  std::optional<std::size_t> overlong_unit;     // its unit_length reaches past the section
  std::uint32_t expected;
};

const UnitCase kUnitCases[] = {
    {"one unit", {2}, std::nullopt, 2},
    {"the last of two", {2, 3}, std::nullopt, 3},
    {"the last, not the highest", {3, 2}, std::nullopt, 2},
    {"the chain ends at an overlong unit", {2, 3, 2}, 1, 3},
    {"an overlong first unit", {3, 2}, 0, 3},
};

TEST(LastUnitVersion, AgreesWithTheWalk) {
  for (const UnitCase& c : kUnitCases) {
    SCOPED_TRACE(c.name);
    DwarfBuilder dw;
    const auto& table = dw.AddAbbrevTable();
    for (std::size_t i = 0; i < c.versions.size(); ++i) {
      auto& unit = dw.AddUnit(table, c.versions[i]);
      if (c.overlong_unit == i) unit.SetLength(0x10000);
    }
    WalkHarness h(dw);
    const ByteReader reader(h.image().bytes);
    EXPECT_EQ(LastUnitVersion(reader, h.image().elf), c.expected);
    h.Run();
    EXPECT_EQ(h.image().elf.dwarf.dwarf_version, c.expected);
  }
}

TEST(LastUnitVersion, WithoutDebugInfoTheSectionPassValueStays) {
  DwarfBuilder dw;
  dw.AddUnit(dw.AddAbbrevTable(), 2);
  testing::DwarfImage image = dw.BuildImage();
  const ByteReader reader(image.bytes);
  image.elf.dwarf.dwarf_version = 3;
  image.elf.dwarf.debug_info = 0;
  EXPECT_EQ(LastUnitVersion(reader, image.elf), 3u);
  image.elf.dwarf.debug_info = 1;
  image.elf.sections[1].sh_offset = 0;  // no bytes to walk
  EXPECT_EQ(LastUnitVersion(reader, image.elf), 3u);
}

}  // namespace
}  // namespace quenmar::dwarf
