#pragma once
#include <string_view>

namespace quenmar {

// The line work file: the text the line passes of every input format
// (DWARF line programs, SYSROF and IEEE-695 line records) write, and from
// which the finishing step builds the line file. Line ends are "\n" here;
// the output file stores them as CR LF.

/// The line before the rows of one sequence (DW_LNE_end_sequence closes it).
inline constexpr char kSequenceStartLine[] = "#LNE_start_sequence#\n";
/// The line after them.
inline constexpr char kSequenceEndLine[] = "$LNE_end_sequence=\n";
/// The leads of the name lines; the name follows, then "\n". A file line
/// names the source file of the rows after it, a directory line the
/// directory of the next file line.
inline constexpr char kFileLineLead[] = "+****  ";
inline constexpr char kDirectoryLineLead[] = "-****  ";
/// A comment for the viewer: a directory line with -r, or a file or
/// directory index beyond the unit's tables.
inline constexpr char kCommentLineLead[] = "/****  ";
/// A SYSROF file line without its directory, which the viewer reads as is.
inline constexpr char kPlainFileLineLead[] = "****  ";
/// The mark before an entry row "0x%08lX % 5lu" (LineEntryRow in
/// text_append.h writes the row); a SYSROF row has none.
inline constexpr char kEntryRowMark = '+';

/// What a line of the work file is to the finishing step.
enum class WorkLineKind {
  kSequenceStart,
  kSequenceEnd,
  kDirectory,
  kFile,
  kEntryRow,
  kOther,  // comments, unmarked rows and file lines, header lines
};

/// The kind of `line`, told by its first characters only (the lead's
/// first two, the row mark and the "0" of "0x", the first character of a
/// sequence line): whatever follows them is not looked at.
WorkLineKind ClassifyWorkLine(std::string_view line);

}  // namespace quenmar
