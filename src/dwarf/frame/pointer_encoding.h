#pragma once
#include <cstddef>
#include <cstdint>

#include "dwarf/frame/call_frame_index.h"

namespace quenmar::dwarf {

/// DW_EH_PE_omit: no value follows.
inline constexpr std::uint8_t kPointerOmitted = 0xFF;

/// A value of .eh_frame written in a DW_EH_PE pointer encoding.
struct EncodedPointer {
  std::uint32_t value = 0;
  std::size_t next = 0;  // after the value
  /// False for an application other than absolute or pc-relative (text-,
  /// data-, function-relative, indirect), or a format that is not known.
  bool known = true;
};

/// Reads the value at `pos` of `section` in `encoding`; `relative` false
/// reads the format alone (an FDE's address range).
EncodedPointer ReadEncodedPointer(const CallFrameSection& section, std::size_t pos,
                                  std::uint8_t encoding, bool relative = true);

}  // namespace quenmar::dwarf
