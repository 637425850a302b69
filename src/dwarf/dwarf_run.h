#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "common/run_context.h"
#include "dwarf/format/later_sections.h"
#include "dwarf/format/unit_dialect.h"
#include "dwarf/symbols/member_store.h"
#include "dwarf/symbols/struct_variable_list.h"
#include "elf/elf_file.h"
#include "elf/symbol_table.h"

namespace quenmar::dwarf {

/// The state that the DWARF passes of one ELF run share: the run, the image,
/// what GetSection and GetDebugSymTabAll found, and the member scratch area
/// (null when it could not be created).
struct DwarfRun {
  RunContext& run;
  const ByteReader& reader;
  const elf::ElfFile& elf;
  const elf::ElfSymbolTable& elf_symbols;
  /// The member scratch store (absent when its mapping could not be made).
  MemberStore members;
  /// Structure-typed global variables written so far (whole ELF run).
  StructVariableList struct_variables{};

  /// Image position of the .debug_loc data, recorded by GetDebugLocAll; list
  /// offsets of DW_FORM_data4 locations count from it.
  std::size_t loc_section_start = 0;
  bool has_loc_section = false;
  /// False when the .debug_info walk must stay on one thread whatever the
  /// size of the section and the number of processors.
  bool helper_allowed = true;

  /// The version of the unit header the walk read last: the location lists
  /// of a unit's entries are read by their unit's version. Before the walk
  /// it is the first unit's, as GetSection found it.
  std::uint32_t unit_version = 0;
  /// How the unit being converted is read (set from its header and its
  /// compile-unit entry before its entries are walked).
  UnitDialect dialect{};
  /// The string, address, range and list sections of DWARF 3 to 5, as
  /// StartDebugInfo found them.
  LaterSections later{};
};

}  // namespace quenmar::dwarf
