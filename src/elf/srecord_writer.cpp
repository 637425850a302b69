#include "elf/srecord_writer.h"

namespace quenmar::elf {

void WriteSRecordImage(OutputFile&, const std::string&, const ByteReader&, const ElfFile&) {}

}  // namespace quenmar::elf
