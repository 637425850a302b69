/*
 * Fills the DWARF inputs that the walkers share from the ELF file's sections.
 */
#include "dwarf/dwarf_run.h"

namespace quenmar::dwarf {

void ReadDwarfInputs(DwarfInputs& inputs) {
  inputs.later = LaterSectionsOf(inputs.reader, inputs.elf);
  // Takes inputs.later, so the later sections must be read first.
  inputs.units = ReadUnitChain(inputs.reader, inputs.elf, inputs.later);
  inputs.frames = ReadCallFrameIndex(inputs.reader, inputs.elf);
}

}  // namespace quenmar::dwarf
