// The CIEs and FDEs of .debug_frame and .eh_frame. The two sections differ
// in how a CIE is told apart (id all ones, or 0), how an FDE names its CIE
// (a section offset, or the distance back from the pointer itself) and how
// addresses are written (target-sized, or in the CIE's pointer encoding).
#include "dwarf/frame/call_frame_index.h"

#include <algorithm>
#include <string_view>

#include "dwarf/format/later_sections.h"
#include "dwarf/frame/pointer_encoding.h"

namespace quenmar::dwarf {
namespace {

constexpr std::uint32_t kDebugFrameCieId = 0xFFFFFFFFu;
constexpr std::uint32_t kEhFrameCieId = 0;
constexpr std::uint32_t kDwarf64Escape = 0xFFFFFFFFu;

// An entry's bounds: its contents follow the 4-byte length.
struct EntryBounds {
  std::size_t contents = 0;
  std::size_t end = 0;
  bool ok = false;
};

EntryBounds BoundsAt(const ByteReader& bytes, std::size_t offset) {
  EntryBounds bounds;
  // The 8 bytes are the length and the id or CIE pointer after it, so callers can read the word at
  // `contents` once `ok` is set.
  if (!bytes.Contains(offset, 8)) return bounds;
  const std::uint32_t length = bytes.U32At(offset);
  // All ones announces a 64-bit length, which is not read. Otherwise the length counts from after
  // its own field: 0x14 at offset 0x20 gives contents 0x24 and end 0x38.
  if (length == kDwarf64Escape || !bytes.Contains(offset + 4, length)) return bounds;
  bounds.contents = offset + 4;
  bounds.end = bounds.contents + length;
  bounds.ok = true;
  return bounds;
}

bool IsCieId(const CallFrameSection& section, std::uint32_t id) {
  // The marker must depend on the section: in .debug_frame 0 is a valid pointer, to a CIE at the
  // section start, while in .eh_frame a distance of 0 could lead to no CIE.
  return id == (section.eh_frame ? kEhFrameCieId : kDebugFrameCieId);
}

// The 'z' augmentation data: only 'R' (the FDE pointer encoding) matters
// here; 'P' carries a personality pointer to step over.
bool ReadAugmentationData(const CallFrameSection& section, std::string_view augmentation,
                          std::size_t pos, std::size_t data_end, CommonInformation& cie) {
  // The data lie in the order of the letters after 'z', so each letter must move `pos` by exactly
  // its own size. For "zPLR" the personality's encoding byte and pointer come first, then one byte
  // for 'L', then the 'R' byte.
  for (const char letter : augmentation.substr(1)) {
    if (letter == 'R') {
      cie.pointer_encoding = section.bytes.U8(pos++);
    } else if (letter == 'L') {
      ++pos;
    } else if (letter == 'P') {
      const std::uint8_t encoding = section.bytes.U8(pos++);
      const EncodedPointer personality = ReadEncodedPointer(section, pos, encoding, false);
      if (!personality.known) return false;
      pos = personality.next;
    } else if (letter != 'S' && letter != 'B') {
      return false;
    }
  }
  return pos <= data_end;
}

bool ReadCie(const CallFrameSection& section, std::size_t offset, CommonInformation& cie) {
  const EntryBounds bounds = BoundsAt(section.bytes, offset);
  const ByteReader& bytes = section.bytes;
  // The id is tested here too, since an FDE's pointer may lead to something that is no CIE.
  if (!bounds.ok || !IsCieId(section, bytes.U32At(bounds.contents))) return false;
  std::size_t pos = bounds.contents + 4;
  const std::uint8_t version = bytes.U8(pos++);
  const std::string_view augmentation = bytes.CString(pos, bounds.end);
  pos += augmentation.size() + 1;
  cie.address_size = section.address_size;
  if (version >= 4) {
    cie.address_size = bytes.U8(pos);
    pos += 2;  // address_size, segment_selector_size
  }
  pos = bytes.ReadULEB128(cie.code_alignment, pos);
  pos = bytes.ReadSLEB128(cie.data_alignment, pos);
  std::uint32_t return_register = 0;
  // Version 1 writes the return register as one byte, later versions as ULEB128. Its value is not
  // kept; it is read to reach what follows.
  pos = version == 1 ? pos + 1 : bytes.ReadULEB128(return_register, pos);
  if (!augmentation.empty() && augmentation[0] == 'z') {
    std::uint32_t length = 0;
    pos = bytes.ReadULEB128(length, pos);
    if (!bytes.Contains(pos, length)) return false;
    cie.has_augmentation_data = true;
    if (!ReadAugmentationData(section, augmentation, pos, pos + length, cie)) return false;
    // Counted from the start of the augmentation data, not from where the letters stopped, so
    // padding or extra bytes after them are stepped over as well.
    pos += length;
  } else if (!augmentation.empty()) {
    return false;  // an augmentation whose data cannot be stepped over
  }
  cie.instructions = pos;
  cie.end = bounds.end;
  return pos <= bounds.end;
}

bool ReadFde(const CallFrameSection& section, const EntryBounds& bounds, FrameDescription& fde) {
  const ByteReader& bytes = section.bytes;
  const std::uint32_t pointer = bytes.U32At(bounds.contents);
  // The pointer is a distance back from its own field: at contents 0x34 a value of 0x34 names the
  // CIE at offset 0. A larger value would wrap the unsigned subtraction below.
  if (section.eh_frame && pointer > bounds.contents) return false;
  const std::size_t cie_offset = section.eh_frame ? bounds.contents - pointer : pointer;
  // The CIE comes first because its encoding, address size and augmentation flag decide how the
  // rest of the FDE is read.
  if (!ReadCie(section, cie_offset, fde.cie)) return false;
  std::size_t pos = bounds.contents + 4;
  std::uint32_t range = 0;
  if (section.eh_frame) {
    const EncodedPointer begin = ReadEncodedPointer(section, pos, fde.cie.pointer_encoding);
    // The range follows the start in the same format, but it is a byte count and not an address,
    // so no base applies to it.
    const EncodedPointer length =
        ReadEncodedPointer(section, begin.next, fde.cie.pointer_encoding, false);
    if (!begin.known || !length.known) return false;
    fde.begin = begin.value;
    range = length.value;
    pos = length.next;
  } else {
    const unsigned size = fde.cie.address_size;
    if (size != 2 && size != 4 && size != 8) return false;
    pos = bytes.ReadField(fde.begin, pos, size);
    pos = bytes.ReadField(range, pos, size);
  }
  // An FDE has its own augmentation data when its CIE's string starts with 'z'. Only its length
  // matters here, to find the first instruction.
  if (fde.cie.has_augmentation_data) {
    std::uint32_t length = 0;
    pos = bytes.ReadULEB128(length, pos);
    pos += length;
  }
  fde.end = fde.begin + range;
  fde.instructions = pos;
  fde.instructions_end = bounds.end;
  // Drops empty ranges and those that wrap in 32 bits: begin 0xFFFFFFF0 with range 0x20 ends at
  // 0x10.
  return pos <= bounds.end && fde.begin < fde.end;
}

}  // namespace

const FrameDescription* CallFrameIndex::Covering(std::uint32_t address) const {
  // Finds the first FDE that begins after `address`; the one before it is the candidate. This
  // relies on the order set by IndexCallFrames. The end is exclusive: for a sole FDE of 0x100 to
  // 0x140, 0x13F is found and 0x140 gives null.
  const auto after = std::upper_bound(
      descriptions.begin(), descriptions.end(), address,
      [](std::uint32_t value, const FrameDescription& fde) { return value < fde.begin; });
  if (after == descriptions.begin()) return nullptr;
  const FrameDescription& fde = *(after - 1);
  return address < fde.end ? &fde : nullptr;
}

CallFrameIndex IndexCallFrames(const CallFrameSection& section) {
  CallFrameIndex index;
  index.section = section;
  std::size_t offset = 0;
  while (offset < section.bytes.size()) {
    // .eh_frame ends with a zero length.
    if (section.eh_frame && section.bytes.U32At(offset) == 0) break;
    const EntryBounds bounds = BoundsAt(section.bytes, offset);
    // Without a usable length the next entry cannot be located, so the walk stops and keeps the
    // FDEs found so far.
    if (!bounds.ok) break;
    FrameDescription fde;
    // CIEs get no record of their own: ReadFde decodes the CIE an FDE names and stores a copy in
    // it, so a CIE may also stand after its FDEs.
    if (!IsCieId(section, section.bytes.U32At(bounds.contents)) &&
        ReadFde(section, bounds, fde)) {
      index.descriptions.push_back(fde);
    }
    // Moves on by the length even if the entry was refused. The end is at least 4 bytes past
    // `offset`, so the loop advances even on a zero length in .debug_frame.
    offset = bounds.end;
  }
  // By address, for the look-up of a function's FDE; FDEs of one address
  // keep their section order.
  std::stable_sort(index.descriptions.begin(), index.descriptions.end(),
                   [](const FrameDescription& a, const FrameDescription& b) { return a.begin < b.begin; });
  return index;
}

CallFrameIndex ReadCallFrameIndex(const ByteReader& image, const elf::ElfFile& elf) {
  CallFrameSection section;
  section.address_size = elf.dwarf.address_size;
  std::uint16_t number = elf.dwarf.debug_frame;
  // An empty .debug_frame counts as none. The flag set here switches the CIE id, the pointer rule
  // and the address format together.
  if (SectionViewOf(image, elf, number).size() == 0) {
    number = elf.dwarf.eh_frame;
    section.eh_frame = true;
  }
  const SectionView view = SectionViewOf(image, elf, number);
  if (view.size() == 0) return {};
  section.bytes = view.bytes;
  section.address = elf.Section(number)->sh_addr;
  return IndexCallFrames(section);
}

}  // namespace quenmar::dwarf
