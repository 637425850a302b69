#pragma once
#include <string>
#include <thread>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "elf/elf_file.h"

namespace quenmar {

/// The S-record image of an ELF run on a thread of its own while the walk
/// converts .debug_info. It reads only the ELF headers and the image, both
/// settled once the sections are known, and writes only its own file, which
/// nothing else touches until Finish. When the system gives no thread, Finish
/// writes the image.
class ImagePartThread {
 public:
  ImagePartThread(OutputFile& file, const std::string& path, const ByteReader& reader,
                  const elf::ElfFile& elf);
  ~ImagePartThread();
  ImagePartThread(const ImagePartThread&) = delete;
  ImagePartThread& operator=(const ImagePartThread&) = delete;

  /// Waits until the whole image is in the file.
  void Finish();

 private:
  void Run();

  OutputFile& file_;
  const std::string& path_;
  ByteReader reader_;
  const elf::ElfFile& elf_;
  bool written_ = false;
  std::thread thread_;
};

}  // namespace quenmar
