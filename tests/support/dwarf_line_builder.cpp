#include "support/dwarf_line_builder.h"

namespace quenmar::testing {

LineUnitBuilder::LineUnitBuilder(bool big_endian, std::uint16_t version)
    : big_endian_(big_endian),
      version_(version),
      opcode_base_(version >= 3 ? 13 : 10),
      program_(big_endian) {}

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
  program_.U8(0).ULEB(length.value_or(static_cast<std::uint32_t>(operands.size() + 1)));
  program_.U8(sub_opcode).Bytes(operands);
  return *this;
}

LineUnitBuilder& LineUnitBuilder::SpecialFor(int line_delta, unsigned address_advance) {
  const int opcode = (line_delta - line_base_) + line_range_ * static_cast<int>(address_advance) +
                     opcode_base_;
  return Op(static_cast<std::uint8_t>(opcode));
}

std::vector<std::uint8_t> LineUnitBuilder::DefaultLengths() const {
  static const std::uint8_t kArgs[] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
  std::vector<std::uint8_t> lengths;
  for (int opcode = 1; opcode < opcode_base_; ++opcode) {
    lengths.push_back(opcode <= 12 ? kArgs[opcode - 1] : 0);
  }
  return lengths;
}

std::vector<std::uint8_t> LineUnitBuilder::Build() const {
  ByteWriter after_header_length(big_endian_);
  after_header_length.U8(min_inst_).U8(default_is_stmt_).U8(static_cast<std::uint8_t>(line_base_));
  after_header_length.U8(line_range_).U8(opcode_base_);
  after_header_length.Bytes(lengths_.value_or(DefaultLengths()));
  if (raw_tables_) {
    after_header_length.Raw(*raw_tables_);
  } else {
    for (const std::string& directory : directories_) after_header_length.CString(directory);
    after_header_length.U8(0);
    for (const File& file : files_) {
      after_header_length.CString(file.name).ULEB(file.directory).ULEB(file.time).ULEB(file.length);
    }
    after_header_length.U8(0);
  }
  const auto header_length = static_cast<std::uint32_t>(after_header_length.size());

  ByteWriter unit(big_endian_);
  const auto unit_length =
      static_cast<std::uint32_t>(2 + 4 + header_length + program_.bytes().size());
  unit.U32(unit_length_.value_or(unit_length)).U16(version_);
  unit.U32(header_length_.value_or(header_length));
  unit.Bytes(after_header_length.bytes()).Bytes(program_.bytes());
  return unit.bytes();
}

std::vector<std::uint8_t> DebugLineSection(const std::vector<LineUnitBuilder>& units) {
  std::vector<std::uint8_t> section;
  for (const LineUnitBuilder& unit : units) {
    const auto bytes = unit.Build();
    section.insert(section.end(), bytes.begin(), bytes.end());
  }
  return section;
}

std::vector<std::uint8_t> DebugInfoHeader(bool big_endian, std::uint16_t version,
                                          std::uint8_t address_size) {
  ByteWriter info(big_endian);
  info.U32(7).U16(version).U32(0).U8(address_size);
  return info.bytes();
}

std::vector<std::uint8_t> LineElf(bool big_endian, std::uint16_t machine,
                                  std::uint16_t dwarf_version,
                                  const std::vector<std::uint8_t>& debug_line) {
  ElfBuilder elf(big_endian, machine);
  elf.AddSection(".debug_info", DebugInfoHeader(big_endian, dwarf_version));
  elf.AddSection(".debug_abbrev", {0});
  elf.AddSection(".debug_line", debug_line);
  return elf.Build();
}

}  // namespace quenmar::testing
