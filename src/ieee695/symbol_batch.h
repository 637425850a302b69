#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/fixed_text.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "common/symbol_codes.h"

namespace quenmar::ieee695 {

/// The first location row of a symbol record: the range in which its
/// register or frame place holds.
struct LocationRow {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t regcode = 0;
  std::int32_t regop1 = 0;
};

/// One symbol or member as the symbol file describes it. The text fields
/// have the widths of the viewer's records (name 256, typen 32, regn 31
/// characters). A value-initialised record is all zero and empty.
struct IeeeSymbol {
  std::int32_t nest = 0;
  FixedText<257> name;
  FixedText<33> typen;
  std::uint32_t ident = 0;
  std::uint32_t kind = 0;
  ArrayDimensions ele{};
  std::uint32_t location = 0;
  std::int32_t one_byte = 0;
  std::int32_t total_byte = 0;
  std::uint32_t struct_len = 0;
  std::uint32_t bit_off = 0;
  std::uint32_t bit_size = 0;
  std::uint32_t fstart = 0;
  std::uint32_t fend = 0;
  FixedText<32> regn;
  std::uint32_t regcode = 0;
  std::int32_t regop1 = 0;
  std::int32_t regop2 = 0;
  LocationRow floc;
};

/// The records written together for one symbol: record 0 is the symbol,
/// the records after it the members its type adds. The storage is kept
/// from batch to batch.
class SymbolBatch {
 public:
  /// Members beyond this many records are not added (the viewer's working
  /// table holds 8,192 records for one symbol and its members).
  static constexpr std::size_t kMaxRecords = 8192;

  /// Empties the batch to one zeroed record.
  void Begin();
  /// Appends a zeroed record; null when the batch is full.
  IeeeSymbol* Append();
  std::size_t size() const { return records_.size(); }
  IeeeSymbol& operator[](std::size_t i) { return records_[i]; }
  const IeeeSymbol& operator[](std::size_t i) const { return records_[i]; }

 private:
  std::vector<IeeeSymbol> records_;
};

/// Finishes every record of the batch (counting each as a symbol) and writes
/// those with a name into `file` in the symbol-record syntax. With `echo`,
/// every line goes in with "/" in front and is also posted (the -d dump).
void WriteSymbolBatch(RunContext& run, OutputFile& file, SymbolBatch& batch, bool echo);

}  // namespace quenmar::ieee695
