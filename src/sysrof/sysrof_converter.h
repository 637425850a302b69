#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/fixed_text.h"
#include "common/output_file.h"
#include "common/run_context.h"

namespace quenmar::sysrof {

/// One SYSROF conversion: walks the image record by record and writes the
/// flat symbol listing and the line work file. Holds every piece of run
/// state, so two conversions never share anything.
class SysrofConverter {
 public:
  SysrofConverter(RunContext& run, const ByteReader& image);

  /// Converts the whole image; false on a bad fragment, a refused header or
  /// an unreadable record after a symbol type record. What was written
  /// before stays in both files. A record cut off by the end of the image
  /// ends the conversion as if the image ended before it.
  bool Convert(OutputFile& line_work, OutputFile& symbols);

 private:
  // Outcome of acting on one record: go on, or end the conversion failed.
  enum class Step { kGoOn, kFail };

  Step ActOnRecord(std::uint8_t type, std::size_t& pos);
  ByteReader RecordCursor(const std::vector<std::uint8_t>& data) const;

  Step ActOnHeader();
  void ActOnSections();
  void ActOnSourceFile();
  void ActOnLines();
  void ActOnDebugSymbol();
  Step ActOnSymbolType(std::size_t& pos);
  void WriteArrayDimensions();

  RunContext& run_;
  const ByteReader& image_;
  OutputFile* line_work_ = nullptr;
  OutputFile* symbols_ = nullptr;

  std::vector<std::uint8_t> record_;      // the record being acted on
  std::vector<std::uint8_t> look_ahead_;  // the record after a symbol type record
  std::vector<std::uint32_t> section_bases_;

  // Before any header record the fields of the address width are read with
  // the width of every SH and H8 file: 4 bytes.
  unsigned address_width_ = 4;
  FixedText<256> file_name_;
  FixedText<256> scope_name_;
  std::uint32_t symbol_address_ = 0;
  std::string symbol_name_;
  // The kind (0, 1 or 3) of a debug symbol that waits for its symbol type.
  std::optional<unsigned> pending_kind_;
};

}  // namespace quenmar::sysrof
