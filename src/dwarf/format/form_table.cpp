#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {
namespace {

constexpr std::array<std::uint32_t, 47> kTableForms = [] {
  std::array<std::uint32_t, 47> forms{};
  std::size_t n = 0;
  for (std::uint32_t form = 0; form < form_table_detail::kStandardForms.size(); ++form) {
    if (DescribeForm(form).size != FormSize::kNone) forms[n++] = form;
  }
  for (const std::uint32_t form :
       {kFormGnuAddrIndex, kFormGnuStrIndex, kFormGnuRefAlt, kFormGnuStrpAlt}) {
    forms[n++] = form;
  }
  return forms;
}();

}  // namespace

std::span<const std::uint32_t> TableForms() { return kTableForms; }

}  // namespace quenmar::dwarf
