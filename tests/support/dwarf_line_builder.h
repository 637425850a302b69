#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/elf_builder.h"

namespace quenmar::testing {

/// Builds one .debug_line unit: the header of DWARF 2 to 5 (chosen by the
/// version: DWARF 4 adds maximum_operations_per_instruction, DWARF 5 the
/// address and segment selector sizes and the entry-format tables), the
/// directory and file tables and a program of standard, extended and special
/// opcodes. The header is written as DWARF defines it (opcode_base - 1
/// standard_opcode_lengths); unit_length and header_length follow from the
/// contents unless overridden. By default line_base is -1, line_range 4 and
/// opcode_base 10 (DWARF 2) or 13; the vendor compilers write line_range 8
/// (VendorHeader), GCC its own numbers (GccHeader).
class LineUnitBuilder {
 public:
  struct File {
    std::string name;
    std::uint32_t directory = 0;
    std::uint32_t time = 0;
    std::uint32_t length = 0;
  };

  /// How DWARF 5 tables give their names.
  enum class NameForm { kString, kLineStrp };

  explicit LineUnitBuilder(bool big_endian = true, std::uint16_t version = 2);

  // Header fields.
  LineUnitBuilder& MinimumInstructionLength(std::uint8_t v) { min_inst_ = v; return *this; }
  LineUnitBuilder& DefaultIsStmt(std::uint8_t v) { default_is_stmt_ = v; return *this; }
  LineUnitBuilder& LineBase(std::int8_t v) { line_base_ = v; return *this; }
  LineUnitBuilder& LineRange(std::uint8_t v) { line_range_ = v; return *this; }
  LineUnitBuilder& OpcodeBase(std::uint8_t v) { opcode_base_ = v; return *this; }
  /// The vendor compilers' header values (line_base -1, line_range 8, the
  /// version's opcode_base).
  LineUnitBuilder& VendorHeader() { return LineBase(-1).LineRange(8); }
  /// GCC's header values (line_base -5, line_range 14, opcode_base 13).
  LineUnitBuilder& GccHeader() { return LineBase(-5).LineRange(14).OpcodeBase(13); }
  LineUnitBuilder& MaximumOperationsPerInstruction(std::uint8_t v) { max_ops_ = v; return *this; }
  LineUnitBuilder& AddressSize(std::uint8_t v) { address_size_ = v; return *this; }
  /// DWARF 5: names as DW_FORM_string or as DW_FORM_line_strp offsets into
  /// LineStrSection(), which starts at `line_str_base` of the section.
  LineUnitBuilder& Names(NameForm form, std::uint32_t line_str_base = 0) {
    name_form_ = form;
    line_str_base_ = line_str_base;
    return *this;
  }
  /// The 64-bit DWARF format: unit_length escaped, 8-byte header_length and
  /// line_strp offsets.
  LineUnitBuilder& Dwarf64() { dwarf64_ = true; return *this; }
  /// DWARF 5: every file entry carries a DW_LNCT_MD5 (DW_FORM_data16).
  LineUnitBuilder& WithMd5() { md5_ = true; return *this; }
  /// Replaces the standard_opcode_lengths that opcode_base implies.
  LineUnitBuilder& StandardOpcodeLengths(std::vector<std::uint8_t> v) { lengths_ = std::move(v); return *this; }
  LineUnitBuilder& UnitLength(std::uint32_t v) { unit_length_ = v; return *this; }
  LineUnitBuilder& HeaderLength(std::uint32_t v) { header_length_ = v; return *this; }
  LineUnitBuilder& Directory(const std::string& name) { directories_.push_back(name); return *this; }
  LineUnitBuilder& AddFile(const File& file) { files_.push_back(file); return *this; }
  LineUnitBuilder& AddFile(const std::string& name, std::uint32_t directory = 0) {
    return AddFile(File{name, directory, 0, 0});
  }
  /// Bytes written in place of the directory and file tables (bad input).
  LineUnitBuilder& RawTables(const std::string& bytes) { raw_tables_ = bytes; return *this; }

  // Extended opcodes.
  LineUnitBuilder& SetAddress(std::uint32_t address, unsigned size = 4);
  LineUnitBuilder& EndSequence();
  LineUnitBuilder& DefineFile(const File& file);
  /// Any extended opcode: length = 1 + operands, unless given.
  LineUnitBuilder& Extended(std::uint8_t sub_opcode, const std::vector<std::uint8_t>& operands,
                            std::optional<std::uint32_t> length = std::nullopt);
  // Standard opcodes.
  LineUnitBuilder& Copy() { return Op(1); }
  LineUnitBuilder& AdvancePc(std::uint32_t n) { program_.U8(2).ULEB(n); return *this; }
  LineUnitBuilder& AdvanceLine(std::int32_t n) { program_.U8(3).SLEB(n); return *this; }
  LineUnitBuilder& SetFile(std::uint32_t n) { program_.U8(4).ULEB(n); return *this; }
  LineUnitBuilder& SetColumn(std::uint32_t n) { program_.U8(5).ULEB(n); return *this; }
  LineUnitBuilder& NegateStmt() { return Op(6); }
  LineUnitBuilder& SetBasicBlock() { return Op(7); }
  LineUnitBuilder& ConstAddPc() { return Op(8); }
  LineUnitBuilder& FixedAdvancePc(std::uint16_t n) { program_.U8(9).U16(n); return *this; }
  LineUnitBuilder& SetPrologueEnd() { return Op(10); }
  LineUnitBuilder& SetEpilogueBegin() { return Op(11); }
  LineUnitBuilder& SetIsa(std::uint32_t n) { program_.U8(12).ULEB(n); return *this; }
  /// A special opcode, given as its byte.
  LineUnitBuilder& Special(std::uint8_t opcode) { return Op(opcode); }
  /// The special opcode that advances the line by `line_delta` and the
  /// address by `address_advance` instructions under the header's
  /// line_base, line_range and opcode_base, as DWARF defines them.
  LineUnitBuilder& SpecialFor(int line_delta, unsigned address_advance);
  /// One opcode byte and nothing else.
  LineUnitBuilder& Op(std::uint8_t opcode) { program_.U8(opcode); return *this; }
  /// Raw program bytes (bad input).
  LineUnitBuilder& RawProgram(const std::vector<std::uint8_t>& bytes) { program_.Bytes(bytes); return *this; }

  std::vector<std::uint8_t> Build() const;
  std::uint16_t version() const { return version_; }
  /// The names of a DWARF 5 unit with NameForm::kLineStrp, as the unit's
  /// part of .debug_line_str: directories, then files.
  std::vector<std::uint8_t> LineStrSection() const;

 private:
  std::vector<std::uint8_t> DefaultLengths() const;
  void WriteTables(ByteWriter& out) const;
  void WriteDwarf5Tables(ByteWriter& out) const;
  void WriteDwarf5Name(ByteWriter& out, const std::string& name, std::uint32_t& line_str_at) const;

  bool big_endian_;
  std::uint16_t version_;
  std::uint8_t min_inst_ = 1;
  std::uint8_t max_ops_ = 1;
  std::uint8_t address_size_ = 4;
  NameForm name_form_ = NameForm::kString;
  std::uint32_t line_str_base_ = 0;
  bool md5_ = false;
  bool dwarf64_ = false;
  std::uint8_t default_is_stmt_ = 1;
  std::int8_t line_base_ = -1;
  std::uint8_t line_range_ = 4;
  std::uint8_t opcode_base_;
  std::optional<std::vector<std::uint8_t>> lengths_;
  std::optional<std::uint32_t> unit_length_;
  std::optional<std::uint32_t> header_length_;
  std::vector<std::string> directories_;
  std::vector<File> files_;
  std::optional<std::string> raw_tables_;
  ByteWriter program_;
};

/// The units one after the other, as a .debug_line section holds them.
std::vector<std::uint8_t> DebugLineSection(const std::vector<LineUnitBuilder>& units);

/// The smallest .debug_info that gives a run its DWARF version and address
/// size: one unit header without entries.
std::vector<std::uint8_t> DebugInfoHeader(bool big_endian, std::uint16_t version,
                                          std::uint8_t address_size = 4);

/// An ELF image holding .debug_info (for the version) and .debug_line, and
/// .debug_line_str when given.
std::vector<std::uint8_t> LineElf(bool big_endian, std::uint16_t machine,
                                  std::uint16_t dwarf_version,
                                  const std::vector<std::uint8_t>& debug_line,
                                  const std::vector<std::uint8_t>& debug_line_str = {});

/// An ELF image whose .debug_info holds one compile unit of `dwarf_version`
/// with DW_AT_producer `producer` naming the first program of `debug_line`
/// by DW_AT_stmt_list.
std::vector<std::uint8_t> LineElfNamedByUnit(bool big_endian, std::uint16_t machine,
                                             std::uint16_t dwarf_version,
                                             const std::string& producer,
                                             const std::vector<std::uint8_t>& debug_line);

}  // namespace quenmar::testing
