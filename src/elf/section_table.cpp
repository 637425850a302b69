#include "elf/section_table.h"

#include <string>
#include <string_view>

#include "common/dump_format.h"
#include "common/output_headers.h"
#include "dwarf/format/unit_header.h"

namespace quenmar::elf {
namespace {

constexpr std::size_t kIdentClassOffset = 4;  // EI_CLASS
constexpr std::size_t kIdentDataOffset = 5;   // EI_DATA
constexpr std::uint8_t kElfClass32 = 1;
constexpr std::size_t kElfHeaderSize = 52;
constexpr std::size_t kProgramHeaderSize = 8 * 4;  // the eight fields read of each entry
constexpr std::size_t kSectionHeaderSize = 10 * 4;

struct FieldLabel {
  const char* label;
  unsigned count;
  unsigned size;
};

// The header fields in file order; "/e_sh0ff" is written with a zero, as the
// viewer's dumps have always shown it.
constexpr FieldLabel kHeaderFields[] = {
    {"/e_ident", 16, 1},  {"/e_type", 1, 2},      {"/e_machine", 1, 2},   {"/e_version", 1, 4},
    {"/e_entry", 1, 4},   {"/e_phoff", 1, 4},     {"/e_sh0ff", 1, 4},     {"/e_flags", 1, 4},
    {"/e_ehsize", 1, 2},  {"/e_phentsize", 1, 2}, {"/e_phnum", 1, 2},     {"/e_shentsize", 1, 2},
    {"/e_shnum", 1, 2},   {"/e_shstrndx", 1, 2},
};
constexpr const char* kProgramLabels[] = {"/p_type",  "/p_offset", "/p_vaddr", "/p_paddr",
                                          "/p_filesz", "/p_memsz", "/p_flags", "/p_align"};
constexpr const char* kSectionLabels[] = {"/sh_name", "/sh_type",   "/sh_flags", "/sh_addr",
                                          "/sh_offset", "/sh_size", "/sh_link",  "/sh_info",
                                          "/sh_addralign", "/sh_entsize"};

// The state a refused file leaves behind: no tables, no sections found.
void ForgetTables(ElfFile& elf) {
  elf.programs.clear();
  elf.sections.clear();
  elf.section_name_starts.clear();
  elf.dwarf = DwarfSectionIndexes{};
}

void DumpElfHeader(RunContext& run, const ByteReader& reader, OutputFile& file) {
  run.TraceFormat(&file, "/<<<<<<<<<< ELF Header >>>>>>>>>>\n");
  std::size_t pos = 0;
  for (const FieldLabel& field : kHeaderFields) {
    DumpFieldLine(run, &file, field.label, reader, pos, field.count, field.size);
    pos += field.count * field.size;
  }
}

ElfHeaderRecord ReadElfHeader(const ByteReader& reader) {
  ElfHeaderRecord h;
  h.e_type = reader.U16At(16);
  h.e_machine = reader.U16At(18);
  h.e_version = reader.U32At(20);
  h.e_entry = reader.U32At(24);
  h.e_phoff = reader.U32At(28);
  h.e_shoff = reader.U32At(32);
  h.e_flags = reader.U32At(36);
  h.e_ehsize = reader.U16At(40);
  h.e_phentsize = reader.U16At(42);
  h.e_phnum = reader.U16At(44);
  h.e_shentsize = reader.U16At(46);
  h.e_shnum = reader.U16At(48);
  h.e_shstrndx = reader.U16At(50);
  return h;
}

// True when `count` entries of which only the first `read_size` bytes are
// read, `stride` bytes apart from `offset`, all lie inside the image.
bool TableInsideImage(const ByteReader& reader, std::uint64_t offset, std::uint64_t stride,
                      std::uint64_t count, std::uint64_t read_size) {
  if (count == 0) return true;
  const std::uint64_t end = offset + stride * (count - 1) + read_size;  // no overflow in 64 bits
  return end <= reader.size();
}

// Dumps `labels.size()` 4-byte fields at `pos` and returns their values.
template <std::size_t N>
void DumpAndReadWords(RunContext& run, const ByteReader& reader, OutputFile& file,
                      const char* const (&labels)[N], std::size_t pos, std::uint32_t (&words)[N]) {
  for (std::size_t f = 0; f < N; ++f, pos += 4) {
    DumpFieldLine(run, &file, labels[f], reader, pos, 1, 4);
    words[f] = reader.U32At(pos);
  }
}

bool ReadProgramHeaders(RunContext& run, const ByteReader& reader, ElfFile& elf,
                        OutputFile& file) {
  const ElfHeaderRecord& h = elf.header;
  if (h.e_phnum > kMaxHeaderTableEntries) return false;
  if (!TableInsideImage(reader, h.e_phoff, h.e_phentsize, h.e_phnum, kProgramHeaderSize)) {
    return false;
  }
  elf.programs.resize(h.e_phnum);
  for (std::uint32_t i = 0; i < h.e_phnum; ++i) {
    run.TraceFormat(&file, "/********** Program Header [% 3d] **********\n", static_cast<int>(i));
    std::uint32_t w[8];
    DumpAndReadWords(run, reader, file, kProgramLabels,
                     std::size_t{h.e_phoff} + std::size_t{h.e_phentsize} * i, w);
    elf.programs[i] = ProgramHeader{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
  }
  return true;
}

bool ReadSectionHeaders(RunContext& run, const ByteReader& reader, ElfFile& elf,
                        OutputFile& file) {
  const ElfHeaderRecord& h = elf.header;
  if (h.e_shnum > kMaxHeaderTableEntries) return false;
  if (!TableInsideImage(reader, h.e_shoff, h.e_shentsize, h.e_shnum, kSectionHeaderSize)) {
    return false;
  }
  elf.sections.resize(h.e_shnum);
  for (std::uint32_t i = 0; i < h.e_shnum; ++i) {
    run.TraceFormat(&file, "/---------- Section Header [% 3d] ----------\n", static_cast<int>(i));
    std::uint32_t w[10];
    DumpAndReadWords(run, reader, file, kSectionLabels,
                     std::size_t{h.e_shoff} + std::size_t{h.e_shentsize} * i, w);
    elf.sections[i] =
        SectionHeader{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9]};
  }
  return true;
}

// Names every section from the section-name string table. A file without
// that table, or whose names lie beyond the image, is refused: its section
// numbers cannot be told apart.
bool NameSections(RunContext& run, const ByteReader& reader, ElfFile& elf, OutputFile& file) {
  if (elf.sections.empty()) return true;
  if (elf.header.e_shstrndx >= elf.sections.size()) return false;
  const std::uint64_t names_start = elf.sections[elf.header.e_shstrndx].sh_offset;
  elf.section_name_starts.resize(elf.sections.size());
  for (std::size_t i = 0; i < elf.sections.size(); ++i) {
    const std::uint64_t start = names_start + elf.sections[i].sh_name;
    if (start >= reader.size()) return false;
    elf.section_name_starts[i] = static_cast<std::size_t>(start);
    const std::string name(reader.CString(elf.section_name_starts[i]));
    run.TraceFormat(&file, "/Section Name [% 3d]%s\n", static_cast<int>(i), name.c_str());
  }
  return true;
}

constexpr std::uint32_t kSectionTypeNobits = 8;

void KeepDebugInfo(const ByteReader& reader, ElfFile& elf, std::uint16_t index,
                   OutputFile& file) {
  DwarfSectionIndexes& d = elf.dwarf;
  d.debug_info = index;
  d.debug_info_start = elf.sections[index].sh_offset;
  d.first_unit_version = 0;
  // A NOBITS section (debug information kept in a companion file) has no
  // bytes here: its sh_offset points at unrelated data, often the ELF
  // identification, which must not be read as a unit header.
  if (elf.sections[index].sh_type != kSectionTypeNobits) {
    const dwarf::UnitHeader first = dwarf::ReadUnitHeaderAt(reader, d.debug_info_start);
    d.first_unit_version = first.version;
    d.address_size = first.address_size;
  }
  WriteDwarfVersionLine(file, static_cast<int>(d.first_unit_version));
}

// The sections of the later DWARF versions, named exactly: their names
// begin like those of .debug_line and .debug_loc, which they must not
// replace.
bool FindLaterDwarfSection(std::string_view name, DwarfSectionIndexes& d, std::uint16_t index) {
  struct Named {
    std::string_view name;
    std::uint16_t DwarfSectionIndexes::*field;
  };
  static constexpr Named kSections[] = {
      {".debug_str", &DwarfSectionIndexes::debug_str},
      {".debug_line_str", &DwarfSectionIndexes::debug_line_str},
      {".debug_str_offsets", &DwarfSectionIndexes::debug_str_offsets},
      {".debug_addr", &DwarfSectionIndexes::debug_addr},
      {".debug_ranges", &DwarfSectionIndexes::debug_ranges},
      {".debug_rnglists", &DwarfSectionIndexes::debug_rnglists},
      {".debug_loclists", &DwarfSectionIndexes::debug_loclists},
  };
  for (const Named& section : kSections) {
    if (name == section.name) {
      d.*section.field = index;
      return true;
    }
  }
  return false;
}

// The first of these texts that begins the name decides, letter case
// included; a later section of the same kind replaces an earlier one.
void FindSection(const ByteReader& reader, ElfFile& elf, std::uint16_t index, OutputFile& file) {
  const std::string_view name = reader.CString(elf.section_name_starts[index]);
  DwarfSectionIndexes& d = elf.dwarf;
  if (FindLaterDwarfSection(name, d, index)) return;
  if (name.starts_with(".debug_info")) {
    KeepDebugInfo(reader, elf, index, file);
  } else if (name.starts_with(".debug_abbrev")) {
    d.debug_abbrev = index;
  } else if (name.starts_with(".debug_line")) {
    d.debug_line = index;
  } else if (name.starts_with(".debug_loc")) {
    d.debug_loc = index;
  } else if (name.starts_with(".symtab")) {
    d.symtab = index;
  } else if (name.starts_with(".strtab")) {
    d.strtab_start = elf.sections[index].sh_offset;
    d.has_strtab = true;
  }
}

}  // namespace

bool GetSection(RunContext& run, ByteReader& reader, ElfFile& elf, OutputFile& symbol_file) {
  elf.header = ElfHeaderRecord{};
  ForgetTables(elf);
  reader.set_byte_order_flag(reader.U8(kIdentDataOffset));
  DumpElfHeader(run, reader, symbol_file);
  if (reader.U8(kIdentClassOffset) != kElfClass32 || reader.byte_order_flag() == 0) return false;
  // A header cut off by the end of the file is refused like a bad class.
  if (reader.size() < kElfHeaderSize) return false;
  elf.header = ReadElfHeader(reader);
  if (!ReadProgramHeaders(run, reader, elf, symbol_file) ||
      !ReadSectionHeaders(run, reader, elf, symbol_file) ||
      !NameSections(run, reader, elf, symbol_file)) {
    ForgetTables(elf);
    return false;
  }
  for (std::size_t i = 0; i < elf.sections.size(); ++i) {
    FindSection(reader, elf, static_cast<std::uint16_t>(i), symbol_file);
  }
  return true;
}

}  // namespace quenmar::elf
