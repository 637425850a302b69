#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quenmar::testing {

/// Bytes in a chosen byte order, for building test inputs.
class ByteWriter {
 public:
  explicit ByteWriter(bool big_endian = true) : big_endian_(big_endian) {}
  ByteWriter& U8(std::uint32_t v);
  ByteWriter& U16(std::uint32_t v);
  ByteWriter& U32(std::uint32_t v);
  ByteWriter& U64(std::uint64_t v);
  ByteWriter& ULEB(std::uint32_t v);
  ByteWriter& SLEB(std::int32_t v);
  /// The text and its terminating zero.
  ByteWriter& CString(const std::string& text);
  ByteWriter& Bytes(const std::vector<std::uint8_t>& bytes);
  ByteWriter& Raw(const std::string& bytes);
  /// Overwrites 4 bytes at `pos` (for lengths known only at the end).
  void PatchU32(std::size_t pos, std::uint32_t v);
  std::size_t size() const { return bytes_.size(); }
  bool big_endian() const { return big_endian_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  bool big_endian_;
  std::vector<std::uint8_t> bytes_;
};

inline constexpr std::uint32_t kShtProgbits = 1;
inline constexpr std::uint32_t kShtSymtab = 2;
inline constexpr std::uint32_t kShtStrtab = 3;
inline constexpr std::uint32_t kShtNobits = 8;
inline constexpr std::uint32_t kShfWrite = 1;
inline constexpr std::uint32_t kShfAlloc = 2;
inline constexpr std::uint32_t kShfExecInstr = 4;

/// Builds a 32-bit ELF image: header, program headers, sections with names,
/// types, flags, addresses and contents, a symbol table with its string
/// table, and the section-name string table. Section 0 is the null section;
/// sections are numbered from 1 in the order they were added.
class ElfBuilder {
 public:
  struct Section {
    std::string name;
    std::uint32_t type = kShtProgbits;
    std::uint32_t flags = 0;
    std::uint32_t address = 0;
    std::vector<std::uint8_t> contents;
  };
  struct Symbol {
    std::string name;
    std::uint32_t value = 0;
    std::uint32_t size = 0;
    std::uint8_t info = 0;
    std::uint16_t shndx = 0;
  };
  struct ProgramHeader {
    std::uint32_t type = 1, offset = 0, vaddr = 0, paddr = 0, filesz = 0, memsz = 0, flags = 0,
                  align = 0;
    /// When not 0, the segment starts at this section's data: Build() sets
    /// offset to where it places that data.
    std::uint16_t section = 0;
  };

  explicit ElfBuilder(bool big_endian = true, std::uint16_t machine = 42)
      : big_endian_(big_endian), machine_(machine) {}

  bool big_endian() const { return big_endian_; }
  ElfBuilder& SetMachine(std::uint16_t machine) { machine_ = machine; return *this; }
  ElfBuilder& SetEntry(std::uint32_t entry) { entry_ = entry; return *this; }
  ElfBuilder& SetClass(std::uint8_t elf_class) { class_ = elf_class; return *this; }
  ElfBuilder& SetDataEncoding(std::uint8_t encoding) { data_override_ = encoding; return *this; }
  /// Adds a section; returns its section number.
  std::uint16_t AddSection(const Section& section);
  std::uint16_t AddSection(const std::string& name, const std::vector<std::uint8_t>& contents,
                           std::uint32_t type = kShtProgbits, std::uint32_t flags = 0,
                           std::uint32_t address = 0);
  /// Symbols go into .symtab/.strtab, written when at least one was added.
  ElfBuilder& AddSymbol(const Symbol& symbol);
  ElfBuilder& AddProgramHeader(const ProgramHeader& header);

  std::vector<std::uint8_t> Build() const;
  std::string BuildString() const {
    const auto bytes = Build();
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  bool big_endian_;
  std::uint16_t machine_;
  std::uint32_t entry_ = 0;
  std::uint8_t class_ = 1;
  int data_override_ = -1;
  std::vector<Section> sections_;
  std::vector<Symbol> symbols_;
  std::vector<ProgramHeader> programs_;
};

/// Positions in a built image, for tests that spoil one field of it.
inline constexpr std::size_t kElfPhoffPos = 28;
inline constexpr std::size_t kElfShoffPos = 32;
inline constexpr std::size_t kElfPhnumPos = 44;
inline constexpr std::size_t kElfShnumPos = 48;
inline constexpr std::size_t kElfShstrndxPos = 50;
inline constexpr std::size_t kShNameField = 0;
inline constexpr std::size_t kShOffsetField = 16;
inline constexpr std::size_t kShSizeField = 20;

/// Overwrites a field of `size` bytes (2 or 4) at `pos` in the image's byte
/// order.
void PatchField(std::vector<std::uint8_t>& image, bool big_endian, std::size_t pos,
                std::uint32_t value, unsigned size);
/// The image position of section header `index` of a built image (read from
/// its e_shoff; the builder's headers are 40 bytes apart).
std::size_t SectionHeaderPos(const std::vector<std::uint8_t>& image, bool big_endian,
                             unsigned index);

}  // namespace quenmar::testing
