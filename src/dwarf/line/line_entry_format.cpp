#include "dwarf/line/line_entry_format.h"

namespace quenmar::dwarf {
namespace {

std::size_t ReadNumber(const ByteReader& reader, std::size_t pos, unsigned size,
                       EntryValue& value) {
  return reader.ReadField(value.number, pos, size);
}

// A block: its length in `length_size` bytes (0: ULEB128), then its bytes.
std::size_t SkipBlock(const ByteReader& reader, std::size_t pos, unsigned length_size) {
  std::uint32_t length = 0;
  pos = length_size == 0 ? reader.ReadULEB128(length, pos)
                         : reader.ReadField(length, pos, length_size);
  return pos + length;
}

// A name at an offset into a string section; past its end the name is empty.
std::size_t ReadSectionName(const ByteReader& reader, std::size_t pos, const SectionView& section,
                            unsigned offset_size, EntryValue& value) {
  std::uint64_t offset = 0;
  pos = reader.ReadField(offset, pos, offset_size);
  if (section.present && offset < section.size()) {
    value.text = section.bytes.CString(static_cast<std::size_t>(offset));
  }
  return pos;
}

}  // namespace

std::size_t ReadEntryFormats(const ByteReader& reader, std::size_t pos,
                             std::vector<EntryFormat>& formats) {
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
  switch (form) {
    case kFormString:
      value.text = reader.CString(pos);
      return pos + value.text.size() + 1;
    case kFormLineStrp:
      return ReadSectionName(reader, pos, context.line_str, context.offset_size, value);
    case kFormStrp: return ReadSectionName(reader, pos, context.str, context.offset_size, value);
    case kFormData1:
    case kFormFlag:
    case kFormStrx1: return ReadNumber(reader, pos, 1, value);
    case kFormData2:
    case kFormStrx2: return ReadNumber(reader, pos, 2, value);
    case kFormStrx3: return pos + 3;
    case kFormData4:
    case kFormStrx4: return ReadNumber(reader, pos, 4, value);
    case kFormData8: return ReadNumber(reader, pos, 8, value);
    case kFormData16: return pos + 16;
    case kFormUdata:
    case kFormStrx: {
      std::uint32_t number = 0;
      pos = reader.ReadULEB128(number, pos);
      value.number = number;
      return pos;
    }
    case kFormSdata: {
      std::int32_t number = 0;
      return reader.ReadSLEB128(number, pos);
    }
    case kFormBlock: return SkipBlock(reader, pos, 0);
    case kFormBlock1: return SkipBlock(reader, pos, 1);
    case kFormBlock2: return SkipBlock(reader, pos, 2);
    case kFormBlock4: return SkipBlock(reader, pos, 4);
    default: return std::nullopt;
  }
}

}  // namespace quenmar::dwarf
