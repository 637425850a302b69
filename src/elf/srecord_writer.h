#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "elf/elf_file.h"

namespace quenmar::elf {

/// Writes the loadable sections of the ELF image as Motorola S-records: a
/// header record naming the file, the data records of every allocated section
/// with contents in the file (SHF_ALLOC set, type not SHT_NOBITS), in
/// section-number order at its load address, and a termination record with
/// the entry.
void WriteSRecordImage(OutputFile& file, const std::string& srecord_path,
                       const ByteReader& reader, const ElfFile& elf);

/// One record line: "S", the type digit, the byte count, the address in 4, 6
/// or 8 hexadecimal digits (by type), the data bytes and the checksum.
void WriteSRecord(OutputFile& file, std::span<const std::uint8_t> data, std::uint32_t address,
                  int type);

}  // namespace quenmar::elf
