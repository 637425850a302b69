#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "common/run_context.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_chain.h"
#include "dwarf/frame/call_frame_index.h"
#include "dwarf/symbols/member_store.h"
#include "dwarf/symbols/struct_variable_list.h"
#include "elf/elf_file.h"
#include "elf/symbol_table.h"

namespace quenmar::dwarf {

/// What every unit of an ELF run only reads: the image, what GetSection and
/// GetDebugSymTabAll found, the later DWARF sections, where GetDebugLocAll
/// found .debug_loc and the .debug_info unit chain. Filled by the passes
/// before the walk; from then on shared, unchanged, by every walker.
struct DwarfInputs {
  DwarfInputs(const ByteReader& image, const elf::ElfFile& elf_file,
              const elf::ElfSymbolTable& symbols)
      : reader(image), elf(elf_file), elf_symbols(symbols) {}

  const ByteReader& reader;
  const elf::ElfFile& elf;
  const elf::ElfSymbolTable& elf_symbols;
  /// The string, address, range and list sections of DWARF 3 to 5.
  LaterSections later{};
  /// Image position of the .debug_loc data, recorded by GetDebugLocAll; list
  /// offsets of DW_FORM_data4 locations count from it.
  std::size_t loc_section_start = 0;
  bool has_loc_section = false;
  /// The units of .debug_info as the walk reads them, each with its dialect.
  UnitChain units{};
  /// The FDEs of .debug_frame (or .eh_frame), for the frames of functions
  /// whose frame base is DW_OP_call_frame_cfa.
  CallFrameIndex frames{};
};

/// The later sections, the unit chain and the call-frame index of
/// `inputs.elf`, as GetSection found the sections.
void ReadDwarfInputs(DwarfInputs& inputs);

/// One ELF run's DWARF passes: the run, the inputs they read and what the
/// writing walk owns across units: the member scratch area (null when it
/// could not be created) and the structure variables written so far.
struct DwarfRun {
  RunContext& run;
  DwarfInputs& inputs;
  /// The member scratch store (absent when its mapping could not be made).
  MemberStore members;
  /// Structure-typed global variables written so far (whole ELF run).
  StructVariableList struct_variables{};
  /// The threads the .debug_info walk may take, its own included; 1 keeps
  /// it on one thread whatever the size of the section.
  unsigned walk_threads = 1;
};

}  // namespace quenmar::dwarf
