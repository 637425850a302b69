/*
 * Joins the fragments of one record, checking the frame and checksum of each before its data is
 * appended, until one carries the last-fragment bit.
 */
#include "sysrof/sysrof_record.h"

namespace quenmar::sysrof {
namespace {

constexpr std::uint8_t kLastFragmentBit = 0x80;
constexpr std::uint8_t kTypeMask = 0x7F;
constexpr unsigned kChecksumTotal = 0xFF;

}  // namespace

RecordRead ReadSysrofRecord(const ByteReader& image, std::size_t pos,
                            std::vector<std::uint8_t>& data) {
  data.clear();
  for (;;) {
    if (!image.Contains(pos, 2)) return {RecordStatus::kCutOff};
    const std::uint8_t type_byte = image.U8(pos);
    const std::size_t length = image.U8(pos + 1);
    if (length < kFragmentOverhead) return {RecordStatus::kShortFragment};
    if (!image.Contains(pos, length)) return {RecordStatus::kCutOff};

    const auto fragment = image.Bytes(pos, length);
    unsigned sum = 0;
    for (const std::uint8_t byte : fragment) sum += byte;
    // The type, length and checksum bytes count too: 84 03 78 sums to 0xFF and passes with no
    // data.
    if (sum % 256 != kChecksumTotal) return {RecordStatus::kBadChecksum};
    // A failure in a later fragment leaves the data gathered here in the buffer.
    data.insert(data.end(), fragment.begin() + 2, fragment.end() - 1);
    pos += length;
    if (type_byte & kLastFragmentBit) {
      return {RecordStatus::kComplete, static_cast<std::uint8_t>(type_byte & kTypeMask), pos};
    }
  }
}

}  // namespace quenmar::sysrof
