#include "common/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/failure_report.h"
#include "platform/file_replacement.h"

namespace quenmar {
namespace {

// Bytes gathered before one write to the disk file.
constexpr std::size_t kBufferSize = 1 << 16;
// Blocks written behind are larger: each hand-over wakes the writer. Not
// much larger: the two blocks are fresh memory, and on a virtual machine the
// first touch of each page costs more than filling it.
constexpr std::size_t kWriteBehindBufferSize = 1 << 18;

// Writes `text` at `out` with every "\n" turned into CR LF; returns the end.
// `out` needs room for twice the text. The runs between line feeds are
// copied whole, found by one scan of the text.
char* CopyWithCrLf(std::string_view text, char* out) {
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from != end) {
    const std::size_t left = static_cast<std::size_t>(end - from);
    const auto* nl = static_cast<const char*>(std::memchr(from, '\n', left));
    const char* const run_end = nl != nullptr ? nl : end;
    std::memcpy(out, from, static_cast<std::size_t>(run_end - from));
    out += run_end - from;
    if (nl == nullptr) break;
    *out++ = '\r';
    *out++ = '\n';
    from = nl + 1;
  }
  return out;
}

}  // namespace

bool OutputFile::Create(const std::string& path) {
  Close();
  failed_ = false;
  path_ = path;
  const platform::FileReplacement replacement(path);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    ReportFileFailure("create", path, CreationFailureCause(errno));
    return false;
  }
  replacement.Restore(file_);
  buffer_.resize(kBufferSize);
  used_ = 0;
  return true;
}

void OutputFile::CreateInMemory() {
  Close();
  failed_ = false;
  path_.clear();
  in_memory_ = true;
  memory_.clear();
}

void OutputFile::CreateReadBack(ReadBackSink& sink) {
  Close();
  failed_ = false;
  path_.clear();
  sink_ = &sink;
  drops_entry_rows_ = sink.DropsEntryRows();
  buffer_.resize(kBufferSize);
  used_ = 0;
}

// A disk file that outgrows its first buffer gets its writer thread and a
// larger buffer; small files never start a thread.
void OutputFile::MakeRoom() {
  if (file_ && !writer_ && !writer_declined_) {
    writer_ = std::make_unique<BlockWriter>(file_);
    if (writer_->started()) {
      buffer_.resize(kWriteBehindBufferSize);
      return;
    }
    writer_.reset();
    writer_declined_ = true;
  }
  Flush();
}

void OutputFile::Flush() {
  if (writer_ && used_ != 0) {
    if (!writer_->ok()) failed_ = true;
    if (!failed_) writer_->Hand(buffer_, used_);
    used_ = 0;
    return;
  }
  if (sink_ && used_ != 0) {
    sink_->Take(std::string_view(buffer_.data(), used_));
    drops_entry_rows_ = sink_->DropsEntryRows();
  }
  if (file_ && !failed_ && used_ != 0 &&
      std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
    failed_ = true;
  }
  used_ = 0;
}

// The converters write many short lines; they are gathered here with their
// line ends turned into CR LF, and reach the C library in large blocks. A
// text longer than half the buffer goes in pieces that fit after a flush.
void OutputFile::WriteAny(std::string_view text) {
  if ((!buffered() && !in_memory_) || failed_) return;
  if (!buffered()) {
    const std::size_t old_size = memory_.size();
    memory_.resize(old_size + 2 * text.size());
    memory_.resize(static_cast<std::size_t>(CopyWithCrLf(text, memory_.data() + old_size) -
                                            memory_.data()));
    return;
  }
  while (!text.empty()) {
    const std::size_t piece = std::min(text.size(), buffer_.size() / 2);
    if (buffer_.size() - used_ < 2 * piece) MakeRoom();
    if (failed_) return;  // nothing more reaches a file once a write failed
    used_ = static_cast<std::size_t>(CopyWithCrLf(text.substr(0, piece), buffer_.data() + used_) -
                                     buffer_.data());
    text.remove_prefix(piece);
  }
}

void OutputFile::WriteCrLfAny(std::string_view bytes) {
  if ((!buffered() && !in_memory_) || failed_) return;
  if (!buffered()) {
    memory_.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) MakeRoom();
    if (failed_) return;
    const std::size_t piece = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), piece);
    used_ += piece;
    bytes.remove_prefix(piece);
  }
}

void OutputFile::WriteEntryRow(std::uint32_t address, std::uint32_t line) {
  if (sink_ != nullptr && !failed_) {
    if (used_ != 0) Flush();  // the text before the row reaches the sink first
    if (sink_->TakeEntryRow(address, line)) {
      drops_entry_rows_ = sink_->DropsEntryRows();
      return;
    }
  }
  WriteCrLfText(LineEntryRow(address, line).view());
}

void OutputFile::Close() {
  if (buffered()) Flush();
  if (writer_ && !writer_->Drain()) failed_ = true;
  writer_.reset();
  writer_declined_ = false;
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  sink_ = nullptr;
  drops_entry_rows_ = false;
  in_memory_ = false;
}

}  // namespace quenmar
