#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/later_sections.h"

namespace quenmar::dwarf {

/// One (content type, form) pair of a directory_entry_format or
/// file_name_entry_format list.
struct EntryFormat {
  std::uint32_t content = 0;
  std::uint32_t form = 0;
};

/// Reads a format list (a one-byte count, then ULEB128 pairs) at `pos`;
/// returns the position after it.
std::size_t ReadEntryFormats(const ByteReader& reader, std::size_t pos,
                             std::vector<EntryFormat>& formats);

/// One value of an entry: a name (in the image or a string section) or a
/// number; other contents (an MD5 digest, a block) are only stepped over.
struct EntryValue {
  std::string_view text;
  std::uint64_t number = 0;
};

/// Where an entry's names may point, and how wide a section offset is.
struct EntryValueContext {
  const SectionView& line_str;
  const SectionView& str;
  unsigned offset_size = 4;
};

/// Reads one value of `form` at `pos` into `value` and returns the position
/// after it; nothing for a form whose size is unknown, since nothing after
/// it can be found then.
std::optional<std::size_t> ReadEntryValue(const ByteReader& reader, std::size_t pos,
                                          std::uint32_t form, const EntryValueContext& context,
                                          EntryValue& value);

}  // namespace quenmar::dwarf
