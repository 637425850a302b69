/*
 * Serialises line-number units and wraps them in small ELF images. Opcode calls append to the
 * program at once, in call order, while header fields, directories and files are only stored until
 * Build writes them in front of the program. Build is const and derives both length fields from
 * the finished parts, so they match the contents unless overridden. The free functions join built
 * units into a section and add the .debug_info that goes with it.
 */
#include "support/dwarf_line_builder.h"

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "support/dwarf_builder.h"

namespace quenmar::testing {

// Opcodes 10 to 12 are standard from DWARF 3 on, so the first special opcode moves from 10 to 13.
LineUnitBuilder::LineUnitBuilder(bool big_endian, std::uint16_t version)
    : big_endian_(big_endian),
      version_(version),
      opcode_base_(version >= 3 ? 13 : 10),
      program_(big_endian) {}

// Sizes other than 1 and 2 write four bytes. The extended length follows the size: 5 for a
// four-byte address, 3 for a two-byte one.
LineUnitBuilder& LineUnitBuilder::SetAddress(std::uint32_t address, unsigned size) {
  ByteWriter field(big_endian_);
  if (size == 2) field.U16(address); else if (size == 1) field.U8(address); else field.U32(address);
  return Extended(2, field.bytes());
}

LineUnitBuilder& LineUnitBuilder::EndSequence() { return Extended(1, {}); }

LineUnitBuilder& LineUnitBuilder::DefineFile(const File& file) {
  ByteWriter operands(big_endian_);
  operands.CString(file.name).ULEB(file.directory).ULEB(file.time).ULEB(file.length);
  return Extended(3, operands.bytes());
}

LineUnitBuilder& LineUnitBuilder::Extended(std::uint8_t sub_opcode,
                                           const std::vector<std::uint8_t>& operands,
                                           std::optional<std::uint32_t> length) {
  // The length counts the sub-opcode byte as well as the operands. A given length changes this
  // field alone; the operands are still written in full.
  program_.U8(0).ULEB(length.value_or(static_cast<std::uint32_t>(operands.size() + 1)));
  program_.U8(sub_opcode).Bytes(operands);
  return *this;
}

// With line_base -1, line_range 4 and opcode_base 10, a line step of 1 and an address step of 2
// give (1 + 1) + 4 * 2 + 10 = 20. The header values are read at the call, so set them first. The
// line step must lie in [line_base, line_base + line_range) and the result must not exceed 255, or
// the byte means another step.
LineUnitBuilder& LineUnitBuilder::SpecialFor(int line_delta, unsigned address_advance) {
  const int opcode = (line_delta - line_base_) + line_range_ * static_cast<int>(address_advance) +
                     opcode_base_;
  return Op(static_cast<std::uint8_t>(opcode));
}

// Writes one operand count for each opcode below opcode_base, so 10 gives nine entries. Opcodes
// past 12 have no standard meaning and are declared without operands.
std::vector<std::uint8_t> LineUnitBuilder::DefaultLengths() const {
  static const std::uint8_t kArgs[] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
  std::vector<std::uint8_t> lengths;
  for (int opcode = 1; opcode < opcode_base_; ++opcode) {
    lengths.push_back(opcode <= 12 ? kArgs[opcode - 1] : 0);
  }
  return lengths;
}

// DW_LNCT_* and DW_FORM_* codes of DWARF 5 entry formats.
constexpr std::uint8_t kLnctPath = 1, kLnctDirectoryIndex = 2, kLnctMd5 = 5;
constexpr std::uint8_t kFormString = 0x08, kFormUdata = 0x0f, kFormData16 = 0x1e,
                       kFormLineStrp = 0x1f;

void LineUnitBuilder::WriteDwarf5Name(ByteWriter& out, const std::string& name,
                                      std::uint32_t& line_str_at) const {
  if (name_form_ == NameForm::kString) {
    out.CString(name);
    return;
  }
  if (dwarf64_) out.U64(line_str_at); else out.U32(line_str_at);
  // Steps over the name and its terminating zero, so "main.c" moves the offset by 7. The names
  // themselves are written by LineStrSection, which must keep the same order.
  line_str_at += static_cast<std::uint32_t>(name.size() + 1);
}

void LineUnitBuilder::WriteDwarf5Tables(ByteWriter& out) const {
  const std::uint8_t name_form = name_form_ == NameForm::kString ? kFormString : kFormLineStrp;
  // One running offset serves both tables, since the file names follow the directory names in the
  // string section.
  std::uint32_t line_str_at = line_str_base_;
  out.U8(1).ULEB(kLnctPath).ULEB(name_form).ULEB(static_cast<std::uint32_t>(directories_.size()));
  for (const std::string& directory : directories_) WriteDwarf5Name(out, directory, line_str_at);
  // The leading count must equal the number of content and form pairs that follow: path and
  // directory index, plus the MD5 when asked for.
  out.U8(md5_ ? 3 : 2).ULEB(kLnctPath).ULEB(name_form).ULEB(kLnctDirectoryIndex).ULEB(kFormUdata);
  if (md5_) out.ULEB(kLnctMd5).ULEB(kFormData16);
  out.ULEB(static_cast<std::uint32_t>(files_.size()));
  for (const File& file : files_) {
    WriteDwarf5Name(out, file.name, line_str_at);
    out.ULEB(file.directory);
    if (md5_) out.Bytes(std::vector<std::uint8_t>(16, 0x5A));
  }
}

void LineUnitBuilder::WriteTables(ByteWriter& out) const {
  if (raw_tables_) {
    // Raw bytes replace both tables together with their terminators, so the caller supplies any
    // ending zeros.
    out.Raw(*raw_tables_);
    return;
  }
  if (version_ >= 5) {
    WriteDwarf5Tables(out);
    return;
  }
  for (const std::string& directory : directories_) out.CString(directory);
  // Before DWARF 5 the lists carry no count; an empty name ends each one, even when it holds
  // nothing.
  out.U8(0);
  for (const File& file : files_) {
    out.CString(file.name).ULEB(file.directory).ULEB(file.time).ULEB(file.length);
  }
  out.U8(0);
}

std::vector<std::uint8_t> LineUnitBuilder::LineStrSection() const {
  ByteWriter section(big_endian_);
  for (const std::string& directory : directories_) section.CString(directory);
  for (const File& file : files_) section.CString(file.name);
  return section.bytes();
}

std::vector<std::uint8_t> LineUnitBuilder::Build() const {
  // Built apart from the unit because header_length is exactly the size of this part: from
  // min_inst_ to the end of the tables.
  ByteWriter after_header_length(big_endian_);
  after_header_length.U8(min_inst_);
  if (version_ >= 4) after_header_length.U8(max_ops_);
  after_header_length.U8(default_is_stmt_).U8(static_cast<std::uint8_t>(line_base_));
  after_header_length.U8(line_range_).U8(opcode_base_);
  after_header_length.Bytes(lengths_.value_or(DefaultLengths()));
  WriteTables(after_header_length);
  const auto header_length = static_cast<std::uint32_t>(after_header_length.size());

  ByteWriter unit(big_endian_);
  const std::uint32_t sizes = version_ >= 5 ? 2 : 0;  // address and segment selector size
  const std::uint32_t offset_size = dwarf64_ ? 8 : 4;
  // Counts everything after the unit_length field itself. For 32-bit DWARF 2 with a header_length
  // of 20 and a 10-byte program, that is 2 + 0 + 4 + 20 + 10 = 36.
  const auto unit_length = static_cast<std::uint32_t>(2 + sizes + offset_size + header_length +
                                                      program_.bytes().size());
  if (dwarf64_) {
    unit.U32(0xFFFFFFFFu).U64(unit_length_.value_or(unit_length)).U16(version_);
  } else {
    unit.U32(unit_length_.value_or(unit_length)).U16(version_);
  }
  // These two bytes stand before header_length, so they count towards unit_length but not towards
  // header_length.
  if (version_ >= 5) unit.U8(address_size_).U8(0);
  if (dwarf64_) {
    unit.U64(header_length_.value_or(header_length));
  } else {
    unit.U32(header_length_.value_or(header_length));
  }
  unit.Bytes(after_header_length.bytes()).Bytes(program_.bytes());
  return unit.bytes();
}

std::vector<std::uint8_t> DebugLineSection(const std::vector<LineUnitBuilder>& units) {
  std::vector<std::uint8_t> section;
  for (const LineUnitBuilder& unit : units) {
    const auto bytes = unit.Build();
    // Units follow each other without padding, so a unit's offset is the summed size of those
    // before it.
    section.insert(section.end(), bytes.begin(), bytes.end());
  }
  return section;
}

std::vector<std::uint8_t> DebugInfoHeader(bool big_endian, std::uint16_t version,
                                          std::uint8_t address_size) {
  ByteWriter info(big_endian);
  // The length of 7 covers the version (2), the abbreviation offset (4) and the address size (1).
  info.U32(7).U16(version).U32(0).U8(address_size);
  return info.bytes();
}

std::vector<std::uint8_t> LineElf(bool big_endian, std::uint16_t machine,
                                  std::uint16_t dwarf_version,
                                  const std::vector<std::uint8_t>& debug_line,
                                  const std::vector<std::uint8_t>& debug_line_str) {
  ElfBuilder elf(big_endian, machine);
  elf.AddSection(".debug_info", DebugInfoHeader(big_endian, dwarf_version));
  // A single zero byte is an empty abbreviation table, which gives the header's offset 0 something
  // to refer to.
  elf.AddSection(".debug_abbrev", {0});
  elf.AddSection(".debug_line", debug_line);
  if (!debug_line_str.empty()) elf.AddSection(".debug_line_str", debug_line_str);
  return elf.Build();
}

std::vector<std::uint8_t> LineElfNamedByUnit(bool big_endian, std::uint16_t machine,
                                             std::uint16_t dwarf_version,
                                             const std::string& producer,
                                             const std::vector<std::uint8_t>& debug_line) {
  DwarfBuilder dw(big_endian);
  AbbrevTable& table = dw.AddAbbrevTable();
  table.Add(1, dwarf::kTagCompileUnit, false,
            {{dwarf::kAtProducer, dwarf::kFormString},
             {dwarf::kAtName, dwarf::kFormString},
             {dwarf::kAtStmtList, dwarf::kFormData4}});
  // The values follow the order of the attributes declared above; the final 0 is the statement
  // list offset, the start of .debug_line.
  dw.AddUnit(table, dwarf_version).Entry(1, {Str(producer), Str("main.c"), Num(0)});
  ElfBuilder elf(big_endian, machine);
  dw.AddTo(elf);
  elf.AddSection(".debug_line", debug_line);
  return elf.Build();
}

}  // namespace quenmar::testing
