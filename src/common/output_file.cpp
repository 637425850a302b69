#include "common/output_file.h"

#include <cstring>

namespace quenmar {
namespace {

// Bytes gathered before one write to the disk file.
constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

bool OutputFile::Create(const std::string& path) {
  Close();
  failed_ = false;
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_) {
    buffer_.reserve(kBufferSize);
    buffer_.clear();
  }
  return file_ != nullptr;
}

void OutputFile::CreateInMemory() {
  Close();
  failed_ = false;
  path_.clear();
  in_memory_ = true;
  memory_.clear();
}

void OutputFile::Flush() {
  if (file_ && !failed_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}

// The converters write many short lines; they are gathered here with their
// line ends turned into CR LF, and reach the C library in large blocks.
void OutputFile::Write(std::string_view text) {
  if ((!file_ && !in_memory_) || failed_) return;
  std::string& out = file_ ? buffer_ : memory_;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
       nl = text.find('\n', start)) {
    out.append(text.data() + start, nl - start);
    out.append("\r\n", 2);
    start = nl + 1;
  }
  out.append(text.data() + start, text.size() - start);
  if (file_ && buffer_.size() >= kBufferSize) Flush();
}

void OutputFile::Close() {
  if (file_) {
    Flush();
    if (std::fclose(file_) != 0) failed_ = true;
  }
  file_ = nullptr;
  in_memory_ = false;
}

}  // namespace quenmar
