#include "dwarf/line/line_entry_format.h"

#include "dwarf/format/form_table.h"

namespace quenmar::dwarf {
namespace {

// A name at an offset into a string section; past its end the name is empty.
std::size_t ReadSectionName(const ByteReader& reader, std::size_t pos, const SectionView& section,
                            unsigned offset_size, EntryValue& value) {
  std::uint64_t offset = 0;
  pos = reader.ReadField(offset, pos, offset_size);
  // A missing section or an offset past its end leaves the text empty, yet the position still
  // moves on by offset_size, so the values that follow are found.
  if (section.present && offset < section.size()) {
    value.text = section.bytes.CString(static_cast<std::size_t>(offset));
  }
  return pos;
}

// The forms a directory or file entry may take: strings, constants,
// blocks and flags.
bool IsEntryForm(std::uint32_t form) {
  switch (form) {
    case kFormString:
    case kFormLineStrp:
    case kFormStrp:
    case kFormStrx:
    case kFormStrx1:
    case kFormStrx2:
    case kFormStrx3:
    case kFormStrx4:
    case kFormData1:
    case kFormData2:
    case kFormData4:
    case kFormData8:
    case kFormData16:
    case kFormUdata:
    case kFormSdata:
    case kFormFlag:
    case kFormBlock:
    case kFormBlock1:
    case kFormBlock2:
    case kFormBlock4: return true;
    default: return false;
  }
}

}  // namespace

std::size_t ReadEntryFormats(const ByteReader& reader, std::size_t pos,
                             std::vector<EntryFormat>& formats) {
  // The caller's vector is reused, so pairs from an earlier list must go first.
  formats.clear();
  const std::uint8_t count = reader.U8(pos++);
  for (std::uint8_t i = 0; i < count; ++i) {
    EntryFormat format;
    pos = reader.ReadULEB128(format.content, pos);
    pos = reader.ReadULEB128(format.form, pos);
    formats.push_back(format);
  }
  return pos;
}

std::optional<std::size_t> ReadEntryValue(const ByteReader& reader, std::size_t pos,
                                          std::uint32_t form, const EntryValueContext& context,
                                          EntryValue& value) {
  value = EntryValue{};
  if (!IsEntryForm(form)) return std::nullopt;
  const FormInfo info = DescribeForm(form);
  switch (info.size) {
    case FormSize::kString:
      value.text = reader.CString(pos);
      return pos + value.text.size() + 1;
    case FormSize::kOffset: {
      const SectionView& section = form == kFormLineStrp ? context.line_str : context.str;
      return ReadSectionName(reader, pos, section, context.offset_size, value);
    }
    case FormSize::kFixed:  // strx3 and data16 are only stepped over
      return reader.ReadField(value.number, pos, info.bytes);
    case FormSize::kUleb128: {
      std::uint32_t number = 0;
      pos = reader.ReadULEB128(number, pos);
      value.number = number;
      return pos;
    }
    default:  // sdata and the blocks are only stepped over
      return FormValueEnd(reader, info, FormParams{0, context.offset_size}, pos);
  }
}

}  // namespace quenmar::dwarf
