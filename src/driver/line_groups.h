#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/chunked_list.h"
#include "common/output_file.h"
#include "platform/large_block.h"

namespace quenmar {

/// How a group of the line file stands in its sequence.
enum class GroupMark : std::uint8_t {
  kNone = 0,
  kStart = 0x11,
  kEnd = 0xFF,
  kSingle = 0x77,
  kSameFile = 0x22,   // -i: repeats the sequence's first file
  kOtherFile = 0x33,  // -i: a different file inside the sequence
};

/// A directory or file line in the text store of its groups, by its number
/// there (0: none). A group names its two lines in eight bytes: a large
/// program has hundreds of thousands of groups.
struct LineText {
  std::uint32_t id = 0;
  bool empty() const { return id == 0; }
};

/// The directory and file lines of the groups, one after another in chunks
/// of large-block memory that never move: a store that grew by doubling
/// would copy tens of megabytes into fresh pages at every step.
class LineTextStore {
 public:
  LineTextStore() = default;
  ~LineTextStore();
  LineTextStore(const LineTextStore&) = delete;
  LineTextStore& operator=(const LineTextStore&) = delete;

  std::string_view Keep(std::string_view line);
  /// Forgets every line; the chunks are kept for the lines to come.
  void clear();

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;

  struct Chunk {
    char* base = nullptr;
    std::size_t size = 0;
  };

  platform::LargeBlockAllocator<char> allocator_;
  std::vector<Chunk> chunks_;
  std::size_t current_ = 0;  // the chunk being filled, when there is one
  std::size_t used_ = 0;     // of it
};

/// One file line of the line work file with the directory line before it
/// and its entries. Lines are kept with their line feed.
struct LineGroup {
  LineText directory_line;  // empty when the file line had none before it
  LineText file_line;
  GroupMark mark = GroupMark::kNone;
  std::uint32_t entry_count = 0;
  std::uint32_t first_slot = 0;  // position of the first entry in the pools
};

/// The groups of a line work file. Each distinct directory or file line
/// stands once in one text store, so a group costs no allocation of its own.
struct LineGroups {
  ChunkedList<LineGroup> list;
  LineTextStore texts;
  std::vector<std::string_view> texts_by_id;  // in `texts`; id 1 is the first
  std::unordered_map<std::string_view, std::uint32_t> ids_by_text;

  std::string_view Text(LineText where) const {
    return where.empty() ? std::string_view() : texts_by_id[where.id - 1];
  }
  /// The line's text, kept once however many groups name it: the groups of
  /// a program mostly take turns between a few directory and file lines.
  LineText Keep(std::string_view line) {
    if (line.empty()) return {};
    if (const auto found = ids_by_text.find(line); found != ids_by_text.end()) {
      return LineText{found->second};
    }
    texts_by_id.push_back(texts.Keep(line));
    const auto id = static_cast<std::uint32_t>(texts_by_id.size());
    ids_by_text.emplace(texts_by_id.back(), id);
    return LineText{id};
  }
  /// Keep, without a look-up when `line` repeats the text at `last`.
  LineText KeepUnlessRepeated(std::string_view line, LineText last) {
    return !last.empty() && Text(last) == line ? last : Keep(line);
  }
  void Clear() {
    list.clear();
    texts.clear();
    texts_by_id.clear();
    ids_by_text.clear();
  }
};

/// The address and line-number pools shared by all groups: 200,000 slots
/// each; entries beyond them are dropped.
struct LineEntryPools {
  static constexpr std::uint32_t kSlots = 200000;
  std::vector<std::uint32_t> addresses = std::vector<std::uint32_t>(kSlots);
  std::vector<std::uint32_t> line_numbers = std::vector<std::uint32_t>(kSlots);
  std::uint32_t used = 0;

  /// Adds 1 to the used-slot count unless it reached the end of the pools.
  void CountSlot() {
    if (used < kSlots) ++used;
  }
  /// Back to the state of new pools; only the used slots were written.
  void Clear();
};

/// Collects the groups from the lines of a line work file (after its first
/// header line), one line at a time.
class LineGroupCollector {
 public:
  explicit LineGroupCollector(LineEntryPools& pools) : pools_(pools) {}

  void Take(std::string_view line);
  /// An entry line, "+0x%08X % 5u", taken by its numbers.
  void AddEntry(std::uint32_t address, std::uint32_t line_number);
  LineGroups& groups() { return groups_; }
  /// Forgets every line taken, as if none had come.
  void Clear();
  /// True once every further entry line would be dropped: the pools are
  /// full and so are the last group's slots. New groups then start at the
  /// pools' end, and nothing makes this false again.
  bool EntriesNoLongerKept() const;

 private:
  void AddGroup(std::string_view file_line);
  void AddEntry(std::string_view text);
  void EndSequence();

  LineEntryPools& pools_;
  LineGroups groups_;
  LineText last_directory_;  // the last directory and file lines kept
  LineText last_file_;
  std::string pending_directory_;
  bool pending_start_ = false;
};

/// Reads the address of an entry line's text (behind its first character).
std::uint32_t ReadEntryAddress(std::string_view text);
/// Reads the line number: the word after the address, in decimal.
std::uint32_t ReadEntryLineNumber(std::string_view text);

/// -i: marks the files of each sequence as repeating its first file or not.
void MarkRepeatedFiles(LineGroups& groups);

/// Writes the groups in the form of the line file.
void WriteLineGroups(OutputFile& file, const LineGroups& groups, const LineEntryPools& pools);

}  // namespace quenmar
