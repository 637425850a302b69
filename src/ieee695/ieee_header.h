#pragma once
#include <array>
#include <cstdint>

#include "common/output_file.h"
#include "common/run_context.h"
#include "ieee695/encoding.h"

namespace quenmar::ieee695 {

/// Indices of the part offsets ASW0 to ASW7.
enum PartIndex : int {
  kAdrOff, kEnvOff, kSctOff, kExtOff, kDbgOff, kDatOff, kTraOff, kModOff, kPartCount
};

/// What the header part of an IEEE-695 file says.
struct IeeeHeader {
  IeeeName processor;
  IeeeName module;
  std::array<std::uint32_t, 3> address_descriptor{};
  std::array<std::uint32_t, kPartCount> part_offsets{};  // 0 where not given
};

/// Reads the header part at the cursor (the start of the file): MB, the
/// processor and module names, AD with its three bytes, and the part
/// offsets ASW0 to ASW7. False when the file does not begin with MB, two
/// names and AD, or when the image ends inside the header part; nothing is
/// traced then. Otherwise traces the header into `trace_file` (-d only).
bool ReadHeaderPart(RunContext& run, OutputFile& trace_file, Cursor& cursor, IeeeHeader& header);

}  // namespace quenmar::ieee695
