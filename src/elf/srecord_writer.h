#pragma once
#include <string>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "elf/elf_file.h"

namespace quenmar::elf {

/// Writes the loadable sections of the ELF image as Motorola S-records.
void WriteSRecordImage(OutputFile& file, const std::string& srecord_path,
                       const ByteReader& reader, const ElfFile& elf);

}  // namespace quenmar::elf
