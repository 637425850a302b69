/*
 * Reads the header of a .debug_line unit in its older form: fixed fields, then the directory list,
 * then the file list. ReadLineUnitHeader decodes the fixed part, and the two table readers fill
 * the LineUnitTables that later name the files. Directories must be read before files, because a
 * file entry copies its directory's name as it is read. With tracing on, the same steps also write
 * a dump to the output file.
 */
#include "dwarf/line/line_header.h"

#include <string>

#include "common/dump_format.h"

namespace quenmar::dwarf {

LineUnitHeader ReadLineUnitHeader(const ByteReader& reader, std::size_t unit_start) {
  LineUnitHeader header;
  header.unit_start = unit_start;
  // The offsets add up the field sizes before them: 4 for the length and 2 for the version put
  // header_length at 6, and its own 4 bytes put the next field at 10. They are the same for every
  // version number.
  reader.ReadField(header.unit_length, unit_start, 4);
  reader.ReadField(header.version, unit_start + 4, 2);
  reader.ReadField(header.header_length, unit_start + 6, 4);
  reader.ReadField(header.minimum_instruction_length, unit_start + 10, 1);
  reader.ReadField(header.default_is_stmt, unit_start + 11, 1);
  // Kept as a plain byte value: a base of -1 is held as 255, the form vendor_form() compares with.
  reader.ReadField(header.line_base, unit_start + 12, 1);
  reader.ReadField(header.line_range, unit_start + 13, 1);
  reader.ReadField(header.opcode_base, unit_start + 14, 1);
  return header;
}

void TraceLineUnitHeader(RunContext& run, OutputFile& file, const ByteReader& reader,
                         const LineUnitHeader& header) {
  if (!run.tracing()) return;
  const std::size_t at = header.unit_start;
  DumpFieldLine(run, &file, "/length", reader, at, 1, 4);
  DumpFieldLine(run, &file, "/version", reader, at + 4, 1, 2);
  DumpFieldLine(run, &file, "/prologue", reader, at + 6, 1, 4);
  DumpFieldLine(run, &file, "/min", reader, at + 10, 1, 1);
  DumpFieldLine(run, &file, "/stmt", reader, at + 11, 1, 1);
  DumpFieldLine(run, &file, "/l_base", reader, at + 12, 1, 1);
  DumpFieldLine(run, &file, "/l_range", reader, at + 13, 1, 1);
  DumpFieldLine(run, &file, "/o_base", reader, at + 14, 1, 1);
  // The opcode lengths fill the gap up to the directory list: from 15, 12 bytes reach 27 and 9
  // reach 24, as in directory_offset().
  DumpFieldLine(run, &file, "/opcode", reader, at + 15, header.standard_opcode_count(), 1);
}

std::size_t ReadDirectoryTable(RunContext& run, OutputFile& file, const ByteReader& reader,
                               std::size_t pos, LineUnitTables& unit) {
  if (run.tracing()) {
    // The trace line is cut at 1023 characters anyway.
    const std::string first(reader.CString(pos).substr(0, 1024));
    run.TraceFormat(&file, "/directories {%s}\n", first.c_str());
  }
  for (;;) {
    const std::string_view name = reader.CString(pos);
    pos += name.size() + 1;
    // The position has already moved over the zero byte of the empty name, so it is the start of
    // the file table.
    if (name.empty()) return pos;
    // The position moved on before this test, so skipping a surplus name still brings the loop
    // nearer the list's end.
    if (unit.directories.size() >= kMaxUnitDirectories) continue;
    unit.directories.emplace_back(name);
    // The size after adding is the directory's number, counted from 1.
    run.TraceFormat(&file, "/----- DirName[%s] Index[%d] -----\n", unit.directories.back().c_str(),
                    static_cast<int>(unit.directories.size()));
  }
}

namespace {

// One file_names entry: the name, then directory index, time and length.
std::size_t ReadFileEntry(RunContext& run, OutputFile& file, const ByteReader& reader,
                          std::size_t pos, LineUnitTables& unit) {
  const std::string_view name = reader.CString(pos);
  pos += name.size() + 1;
  std::uint32_t directory = 0, time = 0, length = 0;
  pos = reader.ReadULEB128(directory, pos);
  pos = reader.ReadULEB128(time, pos);
  pos = reader.ReadULEB128(length, pos);
  FileEntry entry;
  entry.file_name = name;
  // Only the low 8 bits are kept: directory 300 becomes 44. The trace line below shows the numbers
  // before this cut.
  entry.directory_index = static_cast<std::uint8_t>(directory);
  // Read as a signed byte, a kept index of 128 to 255 turns negative and gives an empty directory
  // name.
  entry.directory_name = unit.DirectoryNameOf(static_cast<std::int8_t>(entry.directory_index));
  entry.time = static_cast<std::uint8_t>(time);
  entry.length = static_cast<std::uint8_t>(length);
  unit.files.push_back(entry);
  run.TraceFormat(&file, "/----- FileName[%s] Index[%d] Time[%d] Length[%d] -----\n",
                  entry.file_name.c_str(), static_cast<int>(directory), static_cast<int>(time),
                  static_cast<int>(length));
  return pos;
}

}  // namespace

void ReadFileTable(RunContext& run, OutputFile& file, const ByteReader& reader, std::size_t pos,
                   LineUnitTables& unit) {
  // A zero where a name would begin ends the list. No position is returned, so entries past the
  // limit simply stay unread.
  while (reader.U8(pos) != 0 && unit.files.size() < kMaxUnitFiles) {
    pos = ReadFileEntry(run, file, reader, pos, unit);
  }
  // The empty entry gives file number 1 something to resolve to, when files count from 1, and
  // keeps the table from being empty.
  if (unit.files.empty()) unit.files.emplace_back();
}

}  // namespace quenmar::dwarf
