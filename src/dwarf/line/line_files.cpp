#include "dwarf/line/line_files.h"

#include <string>

#include "common/line_work_format.h"
#include "common/text_append.h"
#include "common/text_match.h"

namespace quenmar::dwarf {
namespace {

constexpr std::string_view kSourceExtensions[] = {".c", ".s", ".asm", ".src"};

// "<lead><name>\n". The name is C text: it ends at its first zero byte.
void WriteNameLine(OutputFile& file, std::string_view lead, std::string_view name) {
  file.Write(lead);
  file.WriteLine(name.substr(0, name.find('\0')));
}

// "/****  <what>(%d) Regs(%d)\n": an index beyond the unit's table, a comment.
void WriteOverIndexLine(OutputFile& file, std::string_view what, int index, int count) {
  TextLine line;
  line.Text(kCommentLineLead).Text(what).Char('(').Signed(index).Text(") Regs(").Signed(count);
  file.Write(line.Text(")\n").view());
}

}  // namespace

// A file whose directory index lies beyond the unit's directories keeps an
// empty directory name (its directory line is the over-index comment).
std::string_view LineUnitTables::DirectoryNameOf(std::int8_t index) const {
  // The index is a signed byte, so a stored 200 arrives as -56 and gives an empty name. Testing
  // for below 1 first keeps a negative value out of the cast to size_t.
  if (index < 1 || static_cast<std::size_t>(index) > directories.size()) return {};
  return directories[static_cast<std::size_t>(index) - 1].view();
}

FileEntry* LineUnitTables::FileNumbered(std::uint32_t number) {
  // Without this test the unsigned subtraction would wrap. Counting from 1, number 1 is files[0]
  // and 0 is refused; counting from 0, number 0 is files[0].
  if (number < first_file_number) return nullptr;
  const std::size_t index = number - first_file_number;
  // The pointer goes into the vector and holds only until the table is cleared or has to
  // reallocate.
  return index < files.size() ? &files[index] : nullptr;
}

FileEntry* IncludeFileList::Find(std::string_view name) {
  for (FileEntry& entry : entries_) {
    if (MatchTypeName(entry.file_name.view(), name)) return &entry;
  }
  return nullptr;
}

bool IncludeFileList::Append(const FileEntry& file) {
  if (entries_.size() >= kMaxIncludeFiles) return false;
  entries_.push_back(file);
  return true;
}

void IncludeFileList::Remember(const FileEntry& file) {
  if (FileEntry* listed = Find(file.file_name.view())) {
    if (file.used_mark == kFileUsed) listed->used_mark = kFileUsed;
    return;
  }
  Append(file);
}

bool HasSourceExtension(std::string_view file_name) {
  // Only the last dot counts: "main.c.inc" is judged by ".inc" and is no source file.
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
    WriteOverIndexLine(file_, "SrcNameOverIndex", static_cast<int>(file_number),
                       static_cast<int>(unit_.files.size()));
    return;
  }
  if (!source_known_ || files_when_found_ != unit_.files.size()) FindSourceFile();
  if (source_index_ >= unit_.files.size()) return;
  FileEntry& file = unit_.files[source_index_];
  file_.WriteCrLfText(source_lines_.contents());
  file.used_mark = kFileUsed;
  RememberIncludeFile(file);
}

void LineFileWriter::FindSourceFile() {
  source_known_ = true;
  files_when_found_ = unit_.files.size();
  source_index_ = 0;
  while (source_index_ < unit_.files.size() &&
         !HasSourceExtension(unit_.files[source_index_].file_name.view())) {
    ++source_index_;
  }
  source_lines_.CreateInMemory();
  if (source_index_ >= unit_.files.size()) return;
  const FileEntry& file = unit_.files[source_index_];
  EmitDirectoryLineInto(source_lines_, static_cast<std::int8_t>(file.directory_index));
  WriteNameLine(source_lines_, kFileLineLead, file.file_name.view());
}

void LineFileWriter::EmitFileInEffect(std::uint32_t file_number) {
  FileEntry* file = unit_.FileNumbered(file_number);
  if (file == nullptr) {
    WriteOverIndexLine(file_, "SrcNameOverIndex", static_cast<int>(file_number),
                       static_cast<int>(unit_.files.size()));
    return;
  }
  WriteDirectoryName(file_, file->directory_name.empty() ? "(null)" : file->directory_name.view());
  WriteNameLine(file_, kFileLineLead, file->file_name.view());
  file->used_mark = kFileUsed;
  RememberIncludeFile(*file);
}

void LineFileWriter::EmitDirectoryLine(int directory_index) {
  EmitDirectoryLineInto(file_, directory_index);
}

void LineFileWriter::EmitDirectoryLineInto(OutputFile& out, int directory_index) {
  const int count = static_cast<int>(unit_.directories.size());
  if (directory_index > count) {
    WriteOverIndexLine(out, "DirNameOverIndex", directory_index, count);
  } else if (directory_index < 1) {
    WriteDirectoryName(out, "(null)");
  } else {
    const std::size_t index = static_cast<std::size_t>(directory_index) - 1;
    WriteDirectoryName(out, unit_.directories[index].view());
  }
}

// With -r the directory lines stay in the file as comments for the viewer.
void LineFileWriter::WriteDirectoryName(OutputFile& out, std::string_view name) {
  WriteNameLine(out, run_.DirectoryInfoWanted() ? kDirectoryLineLead : kCommentLineLead, name);
}

void LineFileWriter::RememberIncludeFile(const FileEntry& file) {
  if (run_.options().include_files == kOff) return;
  includes_.Remember(file);
}

void LineFileWriter::EmitIncludeFileSequence(const FileEntry& entry) {
  file_.Write(kSequenceStartLine);
  if (!entry.directory_name.empty()) WriteDirectoryName(file_, entry.directory_name.view());
  if (!entry.file_name.empty()) WriteNameLine(file_, kFileLineLead, entry.file_name.view());
  file_.Write(kSequenceEndLine);
}

}  // namespace quenmar::dwarf
