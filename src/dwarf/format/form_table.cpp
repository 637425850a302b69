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

std::size_t SkipLeb128(const ByteReader& reader, std::size_t pos) {
  std::uint32_t unused = 0;
  return reader.ReadULEB128(unused, pos);  // a signed number takes as many bytes
}

}  // namespace

std::size_t FormValueEnd(const ByteReader& reader, const FormInfo& info, const FormParams& params,
                         std::size_t pos) {
  std::uint32_t length = 0;
  switch (info.size) {
    case FormSize::kFixed:
    case FormSize::kAddress:
    case FormSize::kOffset: return pos + FixedFormByteSize(info, params);
    case FormSize::kUleb128:
    case FormSize::kSleb128: return SkipLeb128(reader, pos);
    case FormSize::kBlock: {
      const std::size_t start = reader.ReadField(length, pos, info.bytes);
      return start + length;
    }
    case FormSize::kBlockUleb128: {
      const std::size_t start = reader.ReadULEB128(length, pos);
      return start + length;
    }
    case FormSize::kString: return pos + reader.CString(pos).size() + 1;
    default: return pos;  // unknown, implicit_const, or an indirect code not followed
  }
}

std::span<const std::uint32_t> TableForms() { return kTableForms; }

}  // namespace quenmar::dwarf
