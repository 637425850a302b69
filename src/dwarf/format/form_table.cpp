/*
 * Builds, at compile time, the list of form codes that have a row, walking the standard table and
 * then appending GCC's own codes.
 */
#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {
namespace {

constexpr std::uint32_t kGnuForms[] = {kFormGnuAddrIndex, kFormGnuStrIndex, kFormGnuRefAlt,
                                       kFormGnuStrpAlt};

constexpr std::size_t CountStandardForms() {
  std::size_t n = 0;
  for (const FormInfo& info : form_table_detail::kStandardForms) {
    if (info.size != FormSize::kNone) ++n;
  }
  return n;
}

// Counted with the same kNone test as the fill below; a smaller count would not compile, a larger
// one would leave zero codes at the end.
constexpr std::size_t kFormCount = CountStandardForms() + std::size(kGnuForms);

constexpr std::array<std::uint32_t, kFormCount> kTableForms = [] {
  std::array<std::uint32_t, kFormCount> forms{};
  std::size_t n = 0;
  for (std::uint32_t form = 0; form < form_table_detail::kStandardForms.size(); ++form) {
    if (DescribeForm(form).size != FormSize::kNone) forms[n++] = form;
  }
  for (const std::uint32_t form : kGnuForms) forms[n++] = form;
  return forms;
}();

}  // namespace

std::span<const std::uint32_t> TableForms() { return kTableForms; }

}  // namespace quenmar::dwarf
