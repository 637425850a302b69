#include "driver/line_groups.h"

#include <algorithm>

#include "common/line_work_format.h"
#include "common/text_append.h"
#include "common/text_match.h"
#include "driver/command_line.h"

namespace quenmar {
namespace {

// Blanks and control characters separate the words of an entry line.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::size_t SkipSeparators(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsSeparator(text[pos])) ++pos;
  return pos;
}

std::size_t SkipWord(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
  return pos;
}

// Decimal digits after any leading zeros; stops before a digit that would
// take the value past 32 bits.
std::uint32_t ReadDecimal(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && word[i] == '0') ++i;
  std::uint32_t value = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    const std::uint64_t next = std::uint64_t{value} * 10 + static_cast<unsigned>(word[i] - '0');
    if (next > 0xFFFFFFFFu) break;
    value = static_cast<std::uint32_t>(next);
  }
  return value;
}

// The first character of a directory or file line as written: the mark of
// an -i group replaces it.
char MarkedFirst(std::string_view line, GroupMark mark) {
  if (line.empty()) return '\0';
  if (mark == GroupMark::kSameFile) return '=';
  if (mark == GroupMark::kOtherFile) return '>';
  return line[0];
}

void WriteMarkedLine(OutputFile& file, std::string_view line, GroupMark mark) {
  if (line.empty()) return;
  const char first = MarkedFirst(line, mark);
  file.Write(std::string_view(&first, 1));
  const std::string_view rest = line.substr(1);
  if (rest.ends_with('\n')) {
    file.WriteLine(rest.substr(0, rest.size() - 1));
  } else {
    file.Write(rest);
  }
}

// The entry form follows the first character of the file line as written.
std::string_view EntryPrefix(char written_first) {
  if (written_first == '+' || written_first == '=') return "+";
  if (written_first == '>') return ">";
  return "";
}

void WriteGroup(OutputFile& file, const LineGroups& groups, const LineGroup& group,
                const LineEntryPools& pools, bool last) {
  if (group.mark == GroupMark::kStart || group.mark == GroupMark::kSingle) {
    file.Write(kSequenceStartLine);
  }
  const std::string_view file_line = groups.Text(group.file_line);
  WriteMarkedLine(file, groups.Text(group.directory_line), group.mark);
  WriteMarkedLine(file, file_line, group.mark);
  const std::string_view prefix = EntryPrefix(MarkedFirst(file_line, group.mark));
  for (std::uint32_t i = 0; i < group.entry_count; ++i) {
    const std::uint32_t slot = group.first_slot + i;
    const LineEntryRow row(prefix, pools.addresses[slot], pools.line_numbers[slot]);
    file.WriteCrLfText(row.view());
  }
  if (group.mark == GroupMark::kEnd || group.mark == GroupMark::kSingle || last) {
    file.Write(kSequenceEndLine);
  }
}

}  // namespace

std::uint32_t ReadEntryAddress(std::string_view text) {
  const std::size_t start = SkipSeparators(text, 0);
  const std::size_t end = SkipWord(text, start);
  return ReadTracePosition(text.substr(start, end - start));
}

std::uint32_t ReadEntryLineNumber(std::string_view text) {
  const std::size_t address_end = SkipWord(text, SkipSeparators(text, 0));
  const std::size_t start = SkipSeparators(text, address_end);
  return ReadDecimal(text.substr(start, SkipWord(text, start) - start));
}

LineTextStore::~LineTextStore() {
  for (const Chunk& chunk : chunks_) allocator_.deallocate(chunk.base, chunk.size);
}

// A line that does not fit in the rest of the chunk starts the next one
// (one of its own size when it is longer than a chunk).
std::string_view LineTextStore::Keep(std::string_view line) {
  if (line.empty()) return {};
  if (chunks_.empty() || chunks_[current_].size - used_ < line.size()) {
    if (!chunks_.empty()) ++current_;
    while (current_ < chunks_.size() && chunks_[current_].size < line.size()) ++current_;
    if (current_ >= chunks_.size()) {
      const std::size_t size = std::max(kChunkBytes, line.size());
      chunks_.push_back(Chunk{allocator_.allocate(size), size});
      current_ = chunks_.size() - 1;
    }
    used_ = 0;
  }
  char* at = chunks_[current_].base + used_;
  std::copy(line.begin(), line.end(), at);
  used_ += line.size();
  return std::string_view(at, line.size());
}

void LineTextStore::clear() {
  current_ = 0;
  used_ = 0;
}

void LineEntryPools::Clear() {
  std::fill_n(addresses.begin(), used, 0u);
  std::fill_n(line_numbers.begin(), used, 0u);
  used = 0;
}

void LineGroupCollector::Clear() {
  groups_.Clear();
  last_directory_ = {};
  last_file_ = {};
  pending_directory_.clear();
  pending_start_ = false;
}

void LineGroupCollector::Take(std::string_view line) {
  switch (ClassifyWorkLine(line)) {
    case WorkLineKind::kDirectory:
      pending_directory_ = line;  // a later directory line replaces an earlier one
      return;
    case WorkLineKind::kFile: return AddGroup(line);
    case WorkLineKind::kEntryRow: return AddEntry(line.substr(1));
    case WorkLineKind::kSequenceStart:
      pending_start_ = true;
      return;
    case WorkLineKind::kSequenceEnd: return EndSequence();
    case WorkLineKind::kOther: return;  // comments, plain entries, lines already marked
  }
}

void LineGroupCollector::AddGroup(std::string_view file_line) {
  LineGroup group;
  group.directory_line = groups_.KeepUnlessRepeated(pending_directory_, last_directory_);
  group.file_line = groups_.KeepUnlessRepeated(file_line, last_file_);
  if (!group.directory_line.empty()) last_directory_ = group.directory_line;
  last_file_ = group.file_line;
  group.first_slot = pools_.used;
  if (pending_start_) {
    group.mark = GroupMark::kStart;
    pending_start_ = false;
  }
  groups_.list.push_back(group);
  pending_directory_.clear();
}

// Entries with no file line before them belong to no group and are dropped,
// and so are entries beyond the end of the pools (the used-slot count then
// stays at its limit).
void LineGroupCollector::AddEntry(std::string_view text) {
  if (groups_.list.empty()) return;
  AddEntry(ReadEntryAddress(text), ReadEntryLineNumber(text));
}

void LineGroupCollector::AddEntry(std::uint32_t address, std::uint32_t line_number) {
  if (groups_.list.empty()) return;
  LineGroup& group = groups_.list.back();
  const std::uint64_t slot = std::uint64_t{group.first_slot} + group.entry_count;
  if (slot >= LineEntryPools::kSlots) return;
  pools_.addresses[slot] = address;
  pools_.line_numbers[slot] = line_number;
  ++group.entry_count;
  pools_.CountSlot();
}

bool LineGroupCollector::EntriesNoLongerKept() const {
  if (pools_.used < LineEntryPools::kSlots) return false;
  if (groups_.list.empty()) return false;  // entries before any file line are dropped anyway
  const LineGroup& last = groups_.list.back();
  return std::uint64_t{last.first_slot} + last.entry_count >= LineEntryPools::kSlots;
}

// An end line with no file line before it closes nothing.
void LineGroupCollector::EndSequence() {
  if (groups_.list.empty()) return;
  LineGroup& group = groups_.list.back();
  if (group.entry_count == 0) {
    group.mark = GroupMark::kSingle;
    pools_.CountSlot();
  } else {
    group.mark = group.mark == GroupMark::kNone ? GroupMark::kEnd : GroupMark::kSingle;
  }
}

void MarkRepeatedFiles(LineGroups& line_groups) {
  auto& groups = line_groups.list;
  const std::size_t n = groups.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n;) {
    const LineGroup& first = groups[i];
    std::size_t j = i + 1;
    if (!first.file_line.empty() && first.mark == GroupMark::kStart) {
      while (j < n && !groups[j].file_line.empty() && groups[j].mark != GroupMark::kEnd) ++j;
    }
    if (first.file_line.empty() || first.mark != GroupMark::kStart || j == n) {
      ++i;
      continue;
    }
    const std::string_view first_file = line_groups.Text(first.file_line);
    for (std::size_t k = i + 1; k <= j; ++k) {
      if (groups[k].file_line.empty()) continue;
      groups[k].mark = MatchTypeName(first_file, line_groups.Text(groups[k].file_line))
                           ? GroupMark::kSameFile
                           : GroupMark::kOtherFile;
    }
    i = j + 1;
  }
}

void WriteLineGroups(OutputFile& file, const LineGroups& groups, const LineEntryPools& pools) {
  const std::size_t n = groups.list.size();
  for (std::size_t i = 0; i < n; ++i) WriteGroup(file, groups, groups.list[i], pools, i + 1 == n);
}

}  // namespace quenmar
