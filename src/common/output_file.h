#pragma once
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/block_writer.h"
#include "common/crlf_text.h"
#include "common/read_back_sink.h"

namespace quenmar {

/// One output file of the viewer (.SYM, .LIN, .LXX, .MEB, .mot). Every "\n"
/// written is stored as CR LF, on every platform, so the bytes of a file do
/// not depend on where the converter ran. A file may also be kept in memory
/// (tests, fuzzing), where it holds exactly the bytes a disk file would, or
/// handed block by block to a reader of the same run (a read-back sink).
///
/// Once a disk file outgrows its first buffer, its blocks are written on a
/// thread of their own while the next block fills (in order when the system
/// gives no thread): the symbol file of a large run is hundreds of megabytes.
///
/// A disk file remembers the first write, flush or close that failed (disk
/// full, a file-size limit); from then on nothing more is written, so the
/// file keeps the bytes that reached it before the failure.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Creates (truncating) the file at `path`; false when it cannot be created,
  /// which it reports on standard error with the system's cause. Clears a
  /// failure remembered from an earlier file.
  bool Create(const std::string& path);
  /// Starts an in-memory file.
  void CreateInMemory();
  /// Starts a file whose blocks go to `sink` instead of a disk file.
  void CreateReadBack(ReadBackSink& sink);
  bool is_open() const { return buffered() || in_memory_; }
  /// True when the file is read back and further entry rows change nothing
  /// of what is read; as of the last block handed over.
  bool drops_entry_rows() const { return drops_entry_rows_; }
  /// Writes the text as it stands, "\n" stored as CR LF.
  void Write(std::string_view text) {
    // The record and row writers hand over millions of short lines: those
    // are copied byte by byte while the buffer has room, without a call.
    if (text.size() <= kShortText && buffer_.size() - used_ >= 2 * kShortText && buffered() &&
        !failed_) {
      char* out = buffer_.data() + used_;
      for (const char c : text) {
        if (c == '\n') *out++ = '\r';
        *out++ = c;
      }
      used_ = static_cast<std::size_t>(out - buffer_.data());
      return;
    }
    WriteAny(text);
  }
  /// Writes the text and a line end, as Write does the text with "\n" after
  /// it: a text without line feeds goes in as it stands, with no byte loop.
  void WriteLine(std::string_view text) {
    if (!text.empty() && std::memchr(text.data(), '\n', text.size()) != nullptr) {
      Write(text);
    } else {
      WriteCrLfText(text);
    }
    WriteCrLfText("\r\n");
  }
  /// Writes a block whose line ends are CR LF already, byte for byte.
  void Write(const CrLfText& block) { WriteCrLfText(block.view()); }
  /// Writes an entry row of the line work file, "+0x%08X % 5u\n"; a file
  /// read back hands it over by its numbers, never made into text.
  void WriteEntryRow(std::uint32_t address, std::uint32_t line);
  /// Writes text whose line ends are CR LF already, byte for byte.
  void WriteCrLfText(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty view may be null
    if (bytes.size() <= buffer_.size() - used_ && buffered() && !failed_) {
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    WriteCrLfAny(bytes);
  }
  void Close();
  /// A write, flush or close of the disk file failed: the file is cut short.
  bool failed() const { return failed_; }
  /// The path the disk file was created with (empty for an in-memory file).
  const std::string& path() const { return path_; }
  /// The bytes of an in-memory file.
  const std::string& contents() const { return memory_; }

 private:
  static constexpr std::size_t kShortText = 128;

  void WriteAny(std::string_view text);
  void WriteCrLfAny(std::string_view bytes);
  void Flush();
  void MakeRoom();
  // Disk files and read-back files gather their bytes in the block buffer.
  bool buffered() const { return file_ != nullptr || sink_ != nullptr; }

  std::FILE* file_ = nullptr;
  std::unique_ptr<BlockWriter> writer_;  // a large disk file's, when it got a thread
  bool writer_declined_ = false;         // the system gave no thread
  ReadBackSink* sink_ = nullptr;
  bool drops_entry_rows_ = false;
  std::string buffer_;     // a disk file's block buffer (kept at its full size)
  std::size_t used_ = 0;   // bytes of it not yet handed to the C library
  bool in_memory_ = false;
  bool failed_ = false;
  std::string path_;
  std::string memory_;
};

}  // namespace quenmar
