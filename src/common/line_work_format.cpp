/*
 * Tests a line's opening characters against the known openings in turn; the first match gives its
 * kind.
 */
#include "common/line_work_format.h"

namespace quenmar {
namespace {

// The size test comes first, so a shorter line is not read past its end.
bool BeginsWith(std::string_view line, char first, char second) {
  return line.size() >= 2 && line[0] == first && line[1] == second;
}

// The first two characters of a lead.
bool BeginsLike(std::string_view line, const char* lead) {
  return BeginsWith(line, lead[0], lead[1]);
}

}  // namespace

WorkLineKind ClassifyWorkLine(std::string_view line) {
  if (BeginsLike(line, kDirectoryLineLead)) return WorkLineKind::kDirectory;
  if (BeginsLike(line, kFileLineLead)) return WorkLineKind::kFile;
  // File lines open with "+" too, so the second character decides: "+*" is a file, "+0" a row.
  if (BeginsWith(line, kEntryRowMark, '0')) return WorkLineKind::kEntryRow;
  if (line.starts_with(kSequenceStartLine[0])) return WorkLineKind::kSequenceStart;
  if (line.starts_with(kSequenceEndLine[0])) return WorkLineKind::kSequenceEnd;
  return WorkLineKind::kOther;
}

}  // namespace quenmar
