/*
 * Has each unit append to one shared set of debug sections, then wraps their bytes and the
 * program's own sections in an ELF file. The units run in index order and draw from one generator,
 * so changing what one unit draws changes those after it.
 */
#include "generate/gcc_dwarf_image.h"

#include <utility>

#include "generate/elf_assembly.h"
#include "generate/gcc_unit_writer.h"

namespace quenmar::generate {

std::vector<std::uint8_t> BuildGccElfDwarf(const ElfShape& shape) {
  GccDebugSections debug(!shape.rx);
  Rng rng(shape.seed);
  for (std::uint32_t u = 0; u < shape.units; ++u) GccUnitWriter(shape, u, rng, debug).Write();

  constexpr std::uint32_t kMergeStrings = 0x30;  // SHF_MERGE | SHF_STRINGS
  std::vector<Section> sections = ProgramSections(shape, debug.symbols, ".text", ".data");
  // Each sink's bytes are moved out from here on, so nothing may be added to `debug` after the
  // unit loop.
  sections.push_back({".debug_info", 1, 0, 0, std::move(debug.info.bytes())});
  sections.push_back({".debug_abbrev", 1, 0, 0, std::move(debug.abbrev.bytes())});
  sections.push_back({".debug_line", 1, 0, 0, std::move(debug.line.bytes())});
  sections.push_back({".debug_str", 1, kMergeStrings, 0, std::move(debug.str.bytes()), 0, 0, 1});
  if (shape.indexed) {
    sections.push_back({".debug_str_offsets", 1, 0, 0, std::move(debug.str_offsets.bytes())});
    sections.push_back({".debug_addr", 1, 0, 0, std::move(debug.addr.bytes())});
  }
  if (shape.dialect == Dialect::kGcc5) {
    sections.push_back(
        {".debug_line_str", 1, kMergeStrings, 0, std::move(debug.line_str.bytes()), 0, 0, 1});
  }
  return AssembleElf(shape, std::move(sections));
}

}  // namespace quenmar::generate
