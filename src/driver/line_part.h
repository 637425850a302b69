#pragma once
#include <cstdint>
#include <string>
#include <thread>

#include "common/byte_reader.h"
#include "common/options.h"
#include "driver/output_names.h"
#include "elf/elf_file.h"
#include "elf/symbol_table.h"

namespace quenmar {

/// What the line part of an ELF run (the line programs decoded, the line
/// file built from them) leaves for the run to report once the
/// debug-information walk is done.
struct LinePartOutcome {
  std::uint32_t lines = 0;     // line entries written: the run's "lines="
  std::string messages;        // what the line pass posted (nothing without a trace)
  bool line_file_cut = false;  // a write to the line file failed
};

/// The line part on a second thread while the walk converts .debug_info. It
/// works on copies of the switches, the reader and the ElfFile (the walk
/// rewrites the DWARF version and the member switches as it goes) and a run
/// context of its own that only records; it writes nothing the walk reads.
/// The line programs read no ELF symbol, so the thread starts as soon as
/// the sections are known, while the run still reads the location lists
/// and the symbol table. When the system gives no second thread, Finish
/// runs the line part.
class LinePartThread {
 public:
  LinePartThread(const ConvertOptions& options, const ByteReader& reader, const elf::ElfFile& elf,
                 const OutputFileSet& names);
  ~LinePartThread();
  LinePartThread(const LinePartThread&) = delete;
  LinePartThread& operator=(const LinePartThread&) = delete;

  /// Waits for the thread. The line programs were decoded with the version
  /// the walk was foreseen to leave; when `walk_version` differs, the line
  /// part runs again here with it, so the files are those of a run in order.
  LinePartOutcome Finish(std::uint32_t walk_version);

 private:
  LinePartOutcome Run();

  ConvertOptions options_;
  ByteReader reader_;
  elf::ElfFile elf_;
  const elf::ElfSymbolTable no_symbols_;
  const OutputFileSet& names_;
  LinePartOutcome outcome_;
  std::thread thread_;
};

}  // namespace quenmar
