#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"
#include "common/output_file.h"
#include "common/run_context.h"

namespace quenmar::dwarf {

inline constexpr std::size_t kMaxUnitDirectories = 256;
inline constexpr std::size_t kMaxUnitFiles = 256;
inline constexpr std::size_t kMaxIncludeFiles = 2047;

/// Directory and file names are kept to their first 255 characters.
using LineName = FixedText<256>;

/// Set on a file once it was written as a unit's source file.
inline constexpr std::uint8_t kFileUsed = 255;

/// One file of a unit's file table.
struct FileEntry {
  /// Empty when the directory index is below 1 or beyond the unit's directories.
  LineName directory_name;
  LineName file_name;
  std::uint8_t directory_index = 0;  // low 8 bits
  std::uint8_t time = 0;             // low 8 bits, shown only
  std::uint8_t length = 0;           // low 8 bits, shown only
  std::uint8_t used_mark = 0;
};

/// The directory and file tables of the unit being read.
struct LineUnitTables {
  LineUnitTables() {
    directories.reserve(kMaxUnitDirectories);
    files.reserve(kMaxUnitFiles);
  }
  void Clear() {
    directories.clear();
    files.clear();
    first_file_number = 1;
  }
  /// The name of directory `index` (from 1) as a file entry keeps it.
  std::string_view DirectoryNameOf(std::int8_t index) const;
  /// File `number` of a unit whose files are numbered from
  /// `first_file_number`; null when the unit has no such file.
  FileEntry* FileNumbered(std::uint32_t number);

  std::vector<LineName> directories;  // numbered from 1 (from 0 in DWARF 5 tables)
  std::vector<FileEntry> files;       // numbered from first_file_number
  /// DWARF 5 counts files from 0, where file 0 is the primary source file.
  std::uint32_t first_file_number = 1;
};

/// Where the files that units name go with -f, in the order they are named.
class IncludeFileSink {
 public:
  virtual void Remember(const FileEntry& file) = 0;

 protected:
  ~IncludeFileSink() = default;
};

/// The files that the units of one pass named, for the row-less sequences
/// of -f that tell the viewer about include files.
class IncludeFileList final : public IncludeFileSink {
 public:
  IncludeFileList() { entries_.reserve(kMaxIncludeFiles); }
  void Clear() { entries_.clear(); }
  /// Adds the file to the list, or carries its used mark over to the entry
  /// of the same name.
  void Remember(const FileEntry& file) override;
  /// The entry whose name begins with `name` (letter case ignored) and ends
  /// there or at a blank, control character or byte of 0x80 and above.
  FileEntry* Find(std::string_view name);
  /// False when the list is full and the copy is not kept.
  bool Append(const FileEntry& file);
  const std::vector<FileEntry>& entries() const { return entries_; }

 private:
  std::vector<FileEntry> entries_;
};

/// The files one unit named, kept in their order for the list of the pass:
/// a unit decoded apart from the others hands them over in unit order.
class IncludeFileLog final : public IncludeFileSink {
 public:
  void Remember(const FileEntry& file) override { files_.push_back(file); }
  void Clear() { files_.clear(); }
  void HandTo(IncludeFileList& list) const {
    for (const FileEntry& file : files_) list.Remember(file);
  }
  void Swap(IncludeFileLog& other) { files_.swap(other.files_); }

 private:
  std::vector<FileEntry> files_;
};

/// True when the text from the last "." of `file_name` is ".c", ".s",
/// ".asm" or ".src" (letter case ignored, optionally followed by a word end).
bool HasSourceExtension(std::string_view file_name);

/// Writes the directory and file lines of the line work file.
class LineFileWriter {
 public:
  LineFileWriter(RunContext& run, OutputFile& file, LineUnitTables& unit,
                 IncludeFileSink& includes)
      : run_(run), file_(file), unit_(unit), includes_(includes) {}

  /// The unit's tables were read (or changed): its source file is looked
  /// for again.
  void StartUnit() { source_known_ = false; }
  /// The directory and file lines of the unit's source file: the first file
  /// with a source extension, whatever `file_number` says; the number only
  /// decides whether the over-index comment is written instead. The two
  /// lines are made once per unit: a vendor program writes them again at
  /// every sequence and file change.
  void EmitSourceFile(std::uint32_t file_number);
  /// The directory and file lines of file `file_number` itself, as a unit
  /// read by the DWARF rules names the file of its rows: "(null)" for a file
  /// without a directory name, the over-index comment for a number the unit
  /// does not list.
  void EmitFileInEffect(std::uint32_t file_number);
  /// "-****  name" (or "/****  name" with -r), "(null)" below 1, the
  /// over-index comment beyond the unit's directories.
  void EmitDirectoryLine(int directory_index);
  /// With -f: hands the file to the include list.
  void RememberIncludeFile(const FileEntry& file);
  /// A sequence without rows that names one include file.
  void EmitIncludeFileSequence(const FileEntry& entry);

 private:
  void EmitDirectoryLineInto(OutputFile& out, int directory_index);
  void WriteDirectoryName(OutputFile& out, std::string_view name);
  /// Finds the unit's source file and makes its two lines.
  void FindSourceFile();

  RunContext& run_;
  OutputFile& file_;
  LineUnitTables& unit_;
  IncludeFileSink& includes_;
  bool source_known_ = false;
  std::size_t source_index_ = 0;       // in unit_.files; its size when there is none
  std::size_t files_when_found_ = 0;   // unit_.files.size() then
  OutputFile source_lines_;            // in memory: the source file's two lines
};

}  // namespace quenmar::dwarf
