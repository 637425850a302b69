/*
 * Writes directory and file names to the line work file as marked text lines and collects the
 * files met in an include list. LineFileWriter takes names from the unit's tables, and
 * EmitSourceFile passes the file it wrote on to RememberIncludeFile, which keeps one entry per
 * matching name.
 */
#include "dwarf/line_files.h"

#include <string>

#include "common/text_match.h"

namespace quenmar::dwarf {
namespace {

constexpr std::string_view kSourceExtensions[] = {".c", ".s", ".asm", ".src"};

// %s needs a terminated text; names come as views into the tables.
std::string Terminated(std::string_view text) { return std::string(text); }

}  // namespace

// A file whose directory index lies beyond the unit's directories keeps an
// empty directory name (its directory line is the over-index comment).
std::string_view LineUnitTables::DirectoryNameOf(std::int8_t index) const {
  // Indexes count from 1, so 1 names directories[0]. Testing for values below 1 first keeps a
  // negative index from becoming a huge size_t.
  if (index < 1 || static_cast<std::size_t>(index) > directories.size()) return {};
  return directories[static_cast<std::size_t>(index) - 1].view();
}

FileEntry* IncludeFileList::Find(std::string_view name) {
  for (FileEntry& entry : entries_) {
    if (MatchTypeName(entry.file_name.view(), name)) return &entry;
  }
  return nullptr;
}

// Does not look for duplicates; RememberIncludeFile calls Find first.
bool IncludeFileList::Append(const FileEntry& file) {
  if (entries_.size() >= kMaxIncludeFiles) return false;
  entries_.push_back(file);
  return true;
}

bool HasSourceExtension(std::string_view file_name) {
  // Only the part from the last dot counts: "a.b.c" is tested as ".c", and a name without a dot is
  // no source.
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = file_name.substr(dot);
  for (const std::string_view pattern : kSourceExtensions) {
    if (MatchTypeName(extension, pattern)) return true;
  }
  return false;
}

void LineFileWriter::EmitSourceFile(std::uint32_t file_number) {
  if (file_number > unit_.files.size()) {
    run_.WriteFormat(&file_, "/****  SrcNameOverIndex(%d) Regs(%d)\n",
                     static_cast<int>(file_number), static_cast<int>(unit_.files.size()));
    return;
  }
  // The first entry with a source extension is written and ends the search; if there is none,
  // nothing is written.
  for (FileEntry& file : unit_.files) {
    if (!HasSourceExtension(file.file_name.view())) continue;
    EmitDirectoryLine(static_cast<std::int8_t>(file.directory_index));
    run_.WriteFormat(&file_, "+****  %s\n", file.file_name.c_str());
    // The mark must be set before the call below, which carries it into the include list.
    file.used_mark = kFileUsed;
    RememberIncludeFile(file);
    return;
  }
}

void LineFileWriter::EmitDirectoryLine(int directory_index) {
  const int count = static_cast<int>(unit_.directories.size());
  // With 2 directories, index 3 gives the over-index comment, 0 gives "(null)" and 2 gives
  // directories[1].
  if (directory_index > count) {
    run_.WriteFormat(&file_, "/****  DirNameOverIndex(%d) Regs(%d)\n", directory_index, count);
  } else if (directory_index < 1) {
    WriteDirectoryName("(null)");
  } else {
    WriteDirectoryName(unit_.directories[static_cast<std::size_t>(directory_index) - 1].view());
  }
}

// With -r the directory lines stay in the file as comments for the viewer.
void LineFileWriter::WriteDirectoryName(std::string_view name) {
  const char* format = run_.DirectoryInfoWanted() ? "-****  %s\n" : "/****  %s\n";
  run_.WriteFormat(&file_, format, Terminated(name).c_str());
}

void LineFileWriter::RememberIncludeFile(const FileEntry& file) {
  if (run_.options().include_files == kOff) return;
  if (FileEntry* listed = includes_.Find(file.file_name.view())) {
    // A mark is only ever raised: meeting the file again unmarked does not clear it.
    if (file.used_mark == kFileUsed) listed->used_mark = kFileUsed;
    return;
  }
  // When the list is full the file is left out without a message.
  includes_.Append(file);
}

void LineFileWriter::EmitIncludeFileSequence(const FileEntry& entry) {
  run_.WriteFormat(&file_, "#LNE_start_sequence#\n");
  // An empty name drops its line, but the two sequence markers are written regardless.
  if (!entry.directory_name.empty()) WriteDirectoryName(entry.directory_name.view());
  if (!entry.file_name.empty()) run_.WriteFormat(&file_, "+****  %s\n", entry.file_name.c_str());
  run_.WriteFormat(&file_, "$LNE_end_sequence=\n");
}

}  // namespace quenmar::dwarf
