#include "elf/section_table.h"

namespace quenmar::elf {

bool GetSection(RunContext&, ByteReader&, ElfFile&, OutputFile&) { return false; }

}  // namespace quenmar::elf
