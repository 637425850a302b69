/*
 * Turns the start of a DWARF line unit into a StandardLineHeader, then fills the unit's directory
 * and file tables. The header must be read first, because ReadStandardTables relies on what it
 * holds: tables_start as the first byte, unit_end as the stop, version to choose the table layout
 * and offset_size for the DWARF 5 forms. From version 5 on, one generic table reader decodes both
 * tables and hands each entry to a lambda that stores it in the unit. Older tables go to
 * ReadDirectoryTable and ReadFileTable, the second starting where the first stopped.
 */
#include "dwarf/line/standard_header.h"

#include <algorithm>

#include "dwarf/line/line_entry_format.h"
#include "dwarf/line/line_header.h"

namespace quenmar::dwarf {
namespace {

constexpr std::uint32_t kDwarf64Escape = 0xFFFFFFFFu;

// `length` bytes from `pos`, ending at `limit` at the latest (also when the
// length is absurd enough to wrap).
std::size_t EndWithin(std::size_t pos, std::uint64_t length, std::size_t limit) {
  if (pos >= limit) return limit;
  // Comparing with the room left avoids the sum pos + length, which could wrap; the check above
  // keeps the subtraction from going below zero. With pos 0x10 and limit 0x100, a length of 0x20
  // gives 0x30 and 0xFFFFFFFF gives 0x100.
  return length >= limit - pos ? limit : pos + static_cast<std::size_t>(length);
}

// The fields after header_length, up to the tables.
std::size_t ReadProgramParameters(const ByteReader& reader, std::size_t pos,
                                  StandardLineHeader& header) {
  pos = reader.ReadField(header.minimum_instruction_length, pos, 1);
  // Older versions have no such byte: reading one would shift every later field, so the default of
  // 1 stays.
  if (header.version >= 4) {
    pos = reader.ReadField(header.maximum_operations_per_instruction, pos, 1);
  }
  pos = reader.ReadField(header.default_is_stmt, pos, 1);
  // A signed byte: 0xFB is a line_base of -5.
  header.line_base = static_cast<std::int8_t>(reader.U8(pos++));
  pos = reader.ReadField(header.line_range, pos, 1);
  pos = reader.ReadField(header.opcode_base, pos, 1);
  // Opcode n has its operand count at index n - 1. An opcode_base of 13 reads 12 bytes; 0 or 1
  // reads none.
  for (std::uint32_t opcode = 1; opcode < header.opcode_base; ++opcode) {
    header.standard_opcode_lengths.push_back(reader.U8(pos++));
  }
  return pos;
}

}  // namespace

std::uint32_t LineProgramVersion(const ByteReader& reader, std::size_t unit_start) {
  std::uint32_t unit_length = 0;
  const std::size_t after_length = reader.ReadField(unit_length, unit_start, 4);
  std::uint32_t version = 0;
  // An 8-byte length follows the escape, so for a unit at 0x40 the version is at 0x4C instead of
  // 0x44.
  reader.ReadField(version, unit_length == kDwarf64Escape ? after_length + 8 : after_length, 2);
  return version;
}

StandardLineHeader ReadStandardLineHeader(const ByteReader& reader, std::size_t unit_start) {
  StandardLineHeader header;
  header.unit_start = unit_start;
  std::uint64_t unit_length = 0;
  std::size_t pos = reader.ReadField(unit_length, unit_start, 4);
  if (unit_length == kDwarf64Escape) {
    header.offset_size = 8;
    pos = reader.ReadField(unit_length, pos, 8);
  }
  header.unit_end = EndWithin(pos, unit_length, reader.size());
  pos = reader.ReadField(header.version, pos, 2);
  if (header.version >= 5) {
    pos = reader.ReadField(header.address_size, pos, 1);
    ++pos;  // segment_selector_size
  }
  std::uint64_t header_length = 0;
  pos = reader.ReadField(header_length, pos, header.offset_size);
  // header_length counts from the byte after itself, so this must come before pos moves on, and
  // after unit_end is set, which is its limit.
  header.program_start = EndWithin(pos, header_length, header.unit_end);
  header.tables_start = ReadProgramParameters(reader, pos, header);
  return header;
}

void TraceStandardLineHeader(RunContext& run, OutputFile& file, const StandardLineHeader& header) {
  if (!run.tracing()) return;
  run.TraceFormat(&file, "/version(%u) min(%u) max_ops(%u) l_base(%d) l_range(%u) o_base(%u)\n",
                  header.version, header.minimum_instruction_length,
                  header.maximum_operations_per_instruction, header.line_base, header.line_range,
                  header.opcode_base);
}

namespace {

// The name and the directory index of one DWARF 5 entry.
struct NamedEntry {
  std::string_view name;
  // A field the format list does not name stays 0, so a file without a directory index gets
  // directory 0.
  std::uint64_t directory = 0;
  std::uint64_t time = 0;
  std::uint64_t length = 0;
};

// Reads one entry in `formats`; nothing when a form's size is unknown.
std::optional<std::size_t> ReadNamedEntry(const ByteReader& reader, std::size_t pos,
                                          const std::vector<EntryFormat>& formats,
                                          const EntryValueContext& context, NamedEntry& entry) {
  for (const EntryFormat& format : formats) {
    EntryValue value;
    const std::optional<std::size_t> next =
        ReadEntryValue(reader, pos, format.form, context, value);
    // Without the size of this value the start of the next one is unknown, so the whole entry
    // fails.
    if (!next) return std::nullopt;
    pos = *next;
    switch (format.content) {
      case kLnctPath: entry.name = value.text; break;
      case kLnctDirectoryIndex: entry.directory = value.number; break;
      case kLnctTimestamp: entry.time = value.number; break;
      case kLnctSize: entry.length = value.number; break;
      // Content that is not kept has still been stepped over above.
      default: break;
    }
  }
  return pos;
}

// One DWARF 5 table: its format list, its count, its entries, each handed
// to `take`. Returns the position after it, or nothing when it cannot be
// read to its end. An entry that takes no bytes ends the table, so an absurd
// count cannot hold the pass.
template <typename Take>
std::optional<std::size_t> ReadEntryTable(const ByteReader& reader, std::size_t pos,
                                          std::size_t end, const EntryValueContext& context,
                                          Take take) {
  std::vector<EntryFormat> formats;
  pos = ReadEntryFormats(reader, pos, formats);
  std::uint32_t count = 0;
  pos = reader.ReadULEB128(count, pos);
  // Reaching `end` before `count` entries is no failure: the position is still returned.
  for (std::uint32_t i = 0; i < count && pos < end; ++i) {
    NamedEntry entry;
    const std::optional<std::size_t> next = ReadNamedEntry(reader, pos, formats, context, entry);
    // An empty format list leaves the position where it was, so it fails here whenever an entry is
    // expected.
    if (!next || *next <= pos) return std::nullopt;
    pos = *next;
    take(entry);
  }
  return pos;
}

void ReadDwarf5Tables(RunContext& run, OutputFile& file, const ByteReader& reader,
                      const StandardLineHeader& header, const LineStringSections& strings,
                      LineUnitTables& unit) {
  const EntryValueContext context{strings.line_str, strings.str, header.offset_size};
  // Set before the tables are read, so it holds even when the directory table cannot be finished.
  unit.first_file_number = 0;
  const std::optional<std::size_t> files_at = ReadEntryTable(
      reader, header.tables_start, header.unit_end, context, [&](const NamedEntry& entry) {
        // Entries over the cap are dropped but still decoded, because the file table starts where
        // this one ends.
        if (unit.directories.size() >= kMaxUnitDirectories) return;
        unit.directories.emplace_back(entry.name);
        run.TraceFormat(&file, "/----- DirName[%s] Index[%d] -----\n",
                        unit.directories.back().c_str(),
                        static_cast<int>(unit.directories.size() - 1));
      });
  if (!files_at) return;
  ReadEntryTable(reader, *files_at, header.unit_end, context, [&](const NamedEntry& entry) {
    if (unit.files.size() >= kMaxUnitFiles) return;
    FileEntry file_entry;
    file_entry.file_name = entry.name;
    file_entry.directory_index = static_cast<std::uint8_t>(entry.directory);
    // The full 64-bit index is checked, not the eight bits kept above; one outside the table
    // leaves directory_name at its default.
    if (entry.directory < unit.directories.size()) {
      const auto directory = static_cast<std::size_t>(entry.directory);
      file_entry.directory_name = unit.directories[directory].view();
    }
    file_entry.time = static_cast<std::uint8_t>(entry.time);
    file_entry.length = static_cast<std::uint8_t>(entry.length);
    unit.files.push_back(file_entry);
    run.TraceFormat(&file, "/----- FileName[%s] Index[%d] -----\n", file_entry.file_name.c_str(),
                    static_cast<int>(entry.directory));
  });
}

}  // namespace

void ReadStandardTables(RunContext& run, OutputFile& file, const ByteReader& reader,
                        const StandardLineHeader& header, const LineStringSections& strings,
                        LineUnitTables& unit) {
  if (header.version >= 5) {
    ReadDwarf5Tables(run, file, reader, header, strings, unit);
    return;
  }
  const std::size_t files_at = ReadDirectoryTable(run, file, reader, header.tables_start, unit);
  ReadFileTable(run, file, reader, files_at, unit);
}

}  // namespace quenmar::dwarf
