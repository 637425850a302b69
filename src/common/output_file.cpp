#include "common/output_file.h"

namespace quenmar {

bool OutputFile::Create(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return file_ != nullptr;
}

void OutputFile::CreateInMemory() {
  Close();
  in_memory_ = true;
  memory_.clear();
}

void OutputFile::WriteRaw(std::string_view bytes) {
  if (file_) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
  } else if (in_memory_) {
    memory_.append(bytes);
  }
}

void OutputFile::Write(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
       nl = text.find('\n', start)) {
    WriteRaw(text.substr(start, nl - start));
    WriteRaw("\r\n");
    start = nl + 1;
  }
  WriteRaw(text.substr(start));
}

void OutputFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  in_memory_ = false;
}

}  // namespace quenmar
