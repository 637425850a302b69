#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "dwarf/dwarf_run.h"
#include "dwarf/location/frame_places.h"
#include "dwarf/location/location.h"

namespace quenmar::dwarf {

/// One entry of a location list as the rows show it: its offset from the
/// start of its section and its address range, base address added.
struct ListEntryRange {
  std::size_t entry_offset = 0;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

/// The rows of one location list being read, whatever section and dialect
/// it comes from: every operation of an entry's expression is traced and
/// becomes a row (rows run on across the entries; the position within the
/// entry starts again at 0) until the 48 rows are full. In a foreign unit
/// an entry whose value has no place (a computed value, an empty or
/// composite expression other than two register pieces) is traced but
/// gives no rows; a DW_OP_fbreg entry under a
/// DW_OP_call_frame_cfa frame base gives one row per call-frame rule.
class LocationRows {
 public:
  LocationRows(DwarfRun& dwarf, OutputFile* trace, FlocTable& table, const OperationSet& ops,
               const CfaRules* frame = nullptr)
      : dwarf_(dwarf), trace_(trace), table_(table), ops_(ops), frame_(frame) {}

  struct Decoded {
    std::size_t next = 0;  // after the last operation decoded
    bool cut = false;      // `bytes` ended before the length was used up
  };
  /// Decodes operations at `offset` of `bytes` while the `length` bytes of
  /// the expression are not used up; an operation that runs past the length
  /// is the expression's last.
  Decoded DecodeExpression(const ByteReader& bytes, std::size_t offset, std::uint32_t length,
                           const ListEntryRange& entry);

 private:
  struct DecodedOp {
    std::uint8_t code = 0;
    LocationOp op;
    std::string text;
  };
  void TraceOperation(bool first, const ListEntryRange& entry, const std::string& text);
  void StoreRow(std::uint32_t position, const ListEntryRange& entry, const LocationOp& op);
  void StoreEntry(const ListEntryRange& entry);
  bool StoreFrameRows(const ListEntryRange& entry);

  DwarfRun& dwarf_;
  OutputFile* trace_;
  FlocTable& table_;
  OperationSet ops_;
  const CfaRules* frame_;
  std::size_t row_ = 0;
  std::vector<DecodedOp> entry_ops_;
};

}  // namespace quenmar::dwarf
