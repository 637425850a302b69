/*
 * Writes an S-record image through Run, on a thread begun at construction or, failing that, inside
 * Finish.
 */
#include "driver/image_part.h"

#include <system_error>

#include "elf/srecord_writer.h"

namespace quenmar {

ImagePartThread::ImagePartThread(OutputFile& file, const std::string& path,
                                 const ByteReader& reader, const elf::ElfFile& elf)
    : file_(file), path_(path), reader_(reader), elf_(elf) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: Finish writes the image in order.
  }
}

ImagePartThread::~ImagePartThread() {
  // Destroying a std::thread that is still joinable would terminate the program.
  if (thread_.joinable()) thread_.join();
}

void ImagePartThread::Finish() {
  if (thread_.joinable()) {
    // The join makes written_ safe to read without a lock, so a repeated Finish does nothing.
    thread_.join();
  } else if (!written_) {
    Run();
  }
}

void ImagePartThread::Run() {
  elf::WriteSRecordImage(file_, path_, reader_, elf_);
  written_ = true;
}

}  // namespace quenmar
