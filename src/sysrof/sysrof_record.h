#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"

namespace quenmar::sysrof {

// Record types the converter acts on; all others are passed over.
inline constexpr std::uint8_t kHeaderRecord = 0x04;
inline constexpr std::uint8_t kSectionRecord = 0x30;
inline constexpr std::uint8_t kDebugSymbolRecord = 0x34;
inline constexpr std::uint8_t kLineRecord = 0x38;
inline constexpr std::uint8_t kSourceFileRecord = 0x40;
inline constexpr std::uint8_t kSymbolTypeRecord = 0x44;
inline constexpr std::uint8_t kArrayRecord = 0x4E;

// A fragment is type byte, length byte, data and checksum: at least 3 bytes.
inline constexpr std::size_t kFragmentOverhead = 3;
// Room kept for one record's data from the start; longer records (real line
// records hold more than 262,000 bytes) grow the buffer rather than lose data.
inline constexpr std::size_t kRecordBufferBytes = 65536;

enum class RecordStatus {
  kComplete,
  kBadChecksum,    // the fragment's bytes do not sum to 0xFF
  kShortFragment,  // a length byte below 3 cannot frame a fragment
  kCutOff,         // the image ends inside the record
};

struct RecordRead {
  RecordStatus status = RecordStatus::kCutOff;
  std::uint8_t type = 0;  // low seven bits of the last fragment's type byte
  std::size_t next = 0;   // position after the last fragment
};

/// Reads the record at `pos`: its fragments' data, in order, into `data`
/// (cleared first). Only a complete record has a type and a next position.
RecordRead ReadSysrofRecord(const ByteReader& image, std::size_t pos,
                            std::vector<std::uint8_t>& data);

}  // namespace quenmar::sysrof
