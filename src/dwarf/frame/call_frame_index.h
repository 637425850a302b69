#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {

/// A call-frame section: .debug_frame, or .eh_frame when there is none.
/// Offsets count from the section start.
struct CallFrameSection {
  ByteReader bytes;
  /// sh_addr of the section: .eh_frame addresses may count from a field's
  /// own address (DW_EH_PE_pcrel).
  std::uint32_t address = 0;
  bool eh_frame = false;
  /// The size of a target address (the run's, from the first unit header).
  std::uint32_t address_size = 4;
};

/// What a CIE gives the FDEs that refer to it.
struct CommonInformation {
  std::uint32_t code_alignment = 1;
  std::int32_t data_alignment = 1;
  /// .eh_frame's 'R' augmentation: how the FDE addresses are written.
  std::uint8_t pointer_encoding = 0;
  bool has_augmentation_data = false;
  std::uint32_t address_size = 4;
  std::size_t instructions = 0;  // the initial instructions
  std::size_t end = 0;
};

/// One FDE: the addresses it covers, its CIE and its instructions.
struct FrameDescription {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  CommonInformation cie;
  std::size_t instructions = 0;
  std::size_t instructions_end = 0;
};

/// The FDEs of a run's call-frame section by address, read once.
struct CallFrameIndex {
  CallFrameSection section;
  std::vector<FrameDescription> descriptions;

  /// The FDE whose range holds `address`, or null (of FDEs that overlap,
  /// the one that begins last at or before it).
  const FrameDescription* Covering(std::uint32_t address) const;
};

/// Reads every CIE and FDE of `section`. An entry that cannot be read (cut
/// off, a 64-bit length, an unknown augmentation, a CIE pointer to no CIE)
/// is passed over; a length that leaves the section ends the index.
CallFrameIndex IndexCallFrames(const CallFrameSection& section);

/// The call-frame section of `elf`: .debug_frame, else .eh_frame; an empty
/// index when it has neither.
CallFrameIndex ReadCallFrameIndex(const ByteReader& image, const elf::ElfFile& elf);

}  // namespace quenmar::dwarf
