// The example SYSROF file of the quick start. tools/make_example_sysrof
// writes it; a test keeps the shipped copy equal to what is built here.
#include "support/sysrof_builder.h"

namespace quenmar::testing {
namespace {

using sysrof_data::DebugSymbol;
using sysrof_data::Kind;
using sysrof_data::LineEntry;

// Section numbers shared by the section record, the line entries and the symbols; they must agree
// for an offset to belong to the right base.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kData = 2;

std::vector<LineEntry> LinesFrom(std::uint16_t first_line, std::uint32_t first_offset,
                                 int count) {
  std::vector<LineEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({0, static_cast<std::uint16_t>(first_line + i), kCode,
                       first_offset + static_cast<std::uint32_t>(i) * 6, 0});
  }
  return entries;
}

// Storage class 2 makes Symbol write the second name, here the same as the first.
DebugSymbol Global(unsigned kind, const std::string& name, std::uint16_t section,
                   std::uint32_t offset) {
  return {Kind(kind), name, 0, 2, section, offset, name};
}

}  // namespace

// Each source file record comes first, followed by its lines and symbols. Any change to these
// values changes the bytes the shipped copy is compared with.
std::vector<std::uint8_t> BuildExampleSysrof() {
  SysrofBuilder image;
  image.Header(2, 0, 4).Sections({{kCode, 0x00001000}, {kData, 0x00FFE000}});

  image.SourceFile("C:\\demo\\src\\main.c");
  image.Lines(LinesFrom(10, 0x0000, 20));  // 322 bytes: two fragments
  image.Symbol(Global(1, "_main", kCode, 0x0000));
  image.Symbol(Global(0, "_counter", kData, 0x0000)).SymbolType(3, 2);
  // 10 x 4 elements of 4 bytes take 0xA0, so the next variable starts at 0xA4.
  image.Symbol(Global(0, "_table", kData, 0x0004)).SymbolType(3, 4).Array({{0, 10}, {0, 4}});
  // Storage class 4 has a section and offset, but its second name is not written.
  image.Symbol({Kind(0), "count", 0, 4, kData, 0x00A4, ""}).SymbolType(2, 1);
  image.Symbol(Global(0, "_ratio", kData, 0x00A8)).SymbolType(4, 8);

  image.SourceFile("C:\\demo\\src\\util.c");
  image.Lines(LinesFrom(3, 0x0100, 6));
  image.Symbol(Global(1, "_checksum", kCode, 0x0100));
  return image.bytes();
}

}  // namespace quenmar::testing
