// The DW_EH_PE pointer encodings of .eh_frame: a format in the low four
// bits, how the value applies in the high ones.
#include "dwarf/frame/pointer_encoding.h"

namespace quenmar::dwarf {
namespace {

constexpr std::uint8_t kFormatMask = 0x0F;
constexpr std::uint8_t kApplicationMask = 0x70;
constexpr std::uint8_t kIndirect = 0x80;
constexpr std::uint8_t kPcRelative = 0x10;

struct Format {
  unsigned size = 0;  // 0 for a LEB128 format
  bool is_signed = false;
  bool leb = false;
  bool known = true;
};

Format FormatOf(std::uint8_t format, std::uint32_t address_size) {
  switch (format) {
    case 0x00: return {address_size};     // absptr
    case 0x01: return {0, false, true};   // uleb128
    case 0x02: return {2};                // udata2
    case 0x03: return {4};                // udata4
    case 0x04: return {8};                // udata8
    case 0x09: return {0, true, true};    // sleb128
    case 0x0A: return {2, true};          // sdata2
    case 0x0B: return {4, true};          // sdata4
    case 0x0C: return {8, true};          // sdata8
    default: return {0, false, false, false};
  }
}

std::uint32_t SignExtend(std::uint32_t value, unsigned size) {
  if (size >= 4) return value;
  const unsigned shift = 32 - 8 * size;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value << shift) >> shift);
}

}  // namespace

EncodedPointer ReadEncodedPointer(const CallFrameSection& section, std::size_t pos,
                                  std::uint8_t encoding, bool relative) {
  EncodedPointer pointer;
  pointer.next = pos;
  const Format format = FormatOf(encoding & kFormatMask, section.address_size);
  if (!format.known) {
    pointer.known = false;
    return pointer;
  }
  if (format.leb && format.is_signed) {
    std::int32_t value = 0;
    pointer.next = section.bytes.ReadSLEB128(value, pos);
    pointer.value = static_cast<std::uint32_t>(value);
  } else if (format.leb) {
    pointer.next = section.bytes.ReadULEB128(pointer.value, pos);
  } else {
    std::uint64_t value = 0;
    if (!section.bytes.Contains(pos, format.size)) {
      pointer.known = false;
      pointer.next = section.bytes.size();
      return pointer;
    }
    pointer.next = section.bytes.ReadField(value, pos, format.size);
    pointer.value = static_cast<std::uint32_t>(value);
    if (format.is_signed) pointer.value = SignExtend(pointer.value, format.size);
  }
  if (!relative) return pointer;
  const std::uint8_t application = encoding & kApplicationMask;
  if ((encoding & kIndirect) != 0 || (application != 0 && application != kPcRelative)) {
    pointer.known = false;
  } else if (application == kPcRelative) {
    pointer.value += section.address + static_cast<std::uint32_t>(pos);
  }
  return pointer;
}

}  // namespace quenmar::dwarf
