/*
 * Writes integers, LEB128 numbers and strings in a chosen byte order, and lays out 32-bit ELF
 * images with them. The wider integer writers split their value down to U8(), so byte order is
 * decided in one place per width. ElfBuilder collects sections, symbols and program headers, and
 * Build() works out all offsets before it writes the first byte. PatchField() and
 * SectionHeaderPos() then let a caller alter fields of a finished image.
 */
#include "support/elf_builder.h"

#include "support/fixture_capture.h"

namespace quenmar::testing {

ByteWriter& ByteWriter::U8(std::uint32_t v) {
  bytes_.push_back(static_cast<std::uint8_t>(v));
  return *this;
}

ByteWriter& ByteWriter::U16(std::uint32_t v) {
  if (big_endian_) return U8(v >> 8).U8(v);
  return U8(v).U8(v >> 8);
}

ByteWriter& ByteWriter::U32(std::uint32_t v) {
  if (big_endian_) return U16(v >> 16).U16(v);
  return U16(v).U16(v >> 16);
}

ByteWriter& ByteWriter::U64(std::uint64_t v) {
  const auto high = static_cast<std::uint32_t>(v >> 32), low = static_cast<std::uint32_t>(v);
  if (big_endian_) return U32(high).U32(low);
  return U32(low).U32(high);
}

ByteWriter& ByteWriter::ULEB(std::uint32_t v) {
  // The body runs before the test, so 0 still gives one byte. 300 becomes AC 02.
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v) byte |= 0x80;
    U8(byte);
  } while (v);
  return *this;
}

ByteWriter& ByteWriter::SLEB(std::int32_t v) {
  for (bool more = true; more;) {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    // Stops once the rest merely repeats bit 6, the sign a reader extends. 64 has that bit set and
    // needs a second byte, C0 00, while -64 fits in 40.
    more = !((v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40)));
    if (more) byte |= 0x80;
    U8(byte);
  }
  return *this;
}

ByteWriter& ByteWriter::CString(const std::string& text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return U8(0);
}

ByteWriter& ByteWriter::Bytes(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter& ByteWriter::Raw(const std::string& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

void ByteWriter::PatchU32(std::size_t pos, std::uint32_t v) {
  ByteWriter field(big_endian_);
  field.U32(v);
  // Overwrites in place and does not grow the buffer, so pos + 4 must not exceed its size.
  for (int i = 0; i < 4; ++i) bytes_[pos + i] = field.bytes()[i];
}

std::uint16_t ElfBuilder::AddSection(const Section& section) {
  sections_.push_back(section);
  // Indexes count from 1 because section 0 is the null section. They stay valid, as Build()
  // appends its own sections after these.
  return static_cast<std::uint16_t>(sections_.size());
}

std::uint16_t ElfBuilder::AddSection(const std::string& name,
                                     const std::vector<std::uint8_t>& contents, std::uint32_t type,
                                     std::uint32_t flags, std::uint32_t address) {
  return AddSection(Section{name, type, flags, address, contents});
}

ElfBuilder& ElfBuilder::AddSymbol(const Symbol& symbol) {
  symbols_.push_back(symbol);
  return *this;
}

ElfBuilder& ElfBuilder::AddProgramHeader(const ProgramHeader& header) {
  programs_.push_back(header);
  return *this;
}

namespace {

constexpr std::size_t kHeaderSize = 52;
constexpr std::size_t kProgramHeaderSize = 32;
constexpr std::size_t kSectionHeaderSize = 40;

std::uint32_t AddName(ByteWriter& table, const std::string& name) {
  // Taken before the append, so it is where the name starts. Equal names are stored again.
  const auto offset = static_cast<std::uint32_t>(table.size());
  table.CString(name);
  return offset;
}

}  // namespace

std::vector<std::uint8_t> ElfBuilder::Build() const {
  std::vector<Section> all = sections_;
  if (!symbols_.empty()) {
    ByteWriter strtab(big_endian_), symtab(big_endian_);
    strtab.U8(0);
    symtab.U32(0).U32(0).U32(0).U8(0).U8(0).U16(0);  // symbol 0
    for (const Symbol& s : symbols_) {
      symtab.U32(AddName(strtab, s.name)).U32(s.value).U32(s.size).U8(s.info).U8(0).U16(s.shndx);
    }
    // .strtab has to come directly after .symtab: the symbol table's link field is written as
    // symtab_index + 1.
    all.push_back({".symtab", kShtSymtab, 0, 0, symtab.bytes()});
    all.push_back({".strtab", kShtStrtab, 0, 0, strtab.bytes()});
  }
  ByteWriter names(big_endian_);
  names.U8(0);
  std::vector<std::uint32_t> name_offsets;
  for (const Section& s : all) name_offsets.push_back(AddName(names, s.name));
  // The table must hold its own name before its bytes are copied into the section below.
  const std::uint32_t shstrtab_name = AddName(names, ".shstrtab");
  all.push_back({".shstrtab", kShtStrtab, 0, 0, names.bytes()});
  name_offsets.push_back(shstrtab_name);

  // Layout: header, program headers, section contents, section headers.
  std::size_t offset = kHeaderSize + programs_.size() * kProgramHeaderSize;
  std::vector<std::uint32_t> data_offsets;
  for (const Section& s : all) {
    data_offsets.push_back(static_cast<std::uint32_t>(offset));
    // A NOBITS section takes no room in the file, though its header still gives contents.size().
    // The loop that writes the contents must skip the same sections.
    offset += s.type == kShtNobits ? 0 : s.contents.size();
  }
  // Rounds up to a multiple of four, so 57 becomes 60.
  const std::size_t shoff = (offset + 3) & ~std::size_t{3};
  const std::size_t shnum = all.size() + 1;

  ByteWriter out(big_endian_);
  // The literal is split because E is a hex digit and would join the \x7F escape. A data override
  // changes the identification byte alone; the fields keep the builder's byte order.
  out.Raw(std::string("\x7F" "ELF", 4))
      .U8(class_)
      .U8(data_override_ >= 0 ? data_override_ : (big_endian_ ? 2 : 1))
      .U8(1);
  while (out.size() < 16) out.U8(0);
  out.U16(2).U16(machine_).U32(1).U32(entry_);
  out.U32(programs_.empty() ? 0 : kHeaderSize).U32(static_cast<std::uint32_t>(shoff)).U32(0);
  out.U16(kHeaderSize).U16(kProgramHeaderSize).U16(static_cast<std::uint32_t>(programs_.size()));
  out.U16(kSectionHeaderSize).U16(static_cast<std::uint32_t>(shnum))
      .U16(static_cast<std::uint32_t>(shnum - 1));
  for (const ProgramHeader& p : programs_) {
    // A nonzero section is the 1-based index from AddSection(); with 0 the header's own offset is
    // used as given.
    const std::uint32_t p_offset = p.section != 0 ? data_offsets[p.section - 1] : p.offset;
    out.U32(p.type).U32(p_offset).U32(p.vaddr).U32(p.paddr).U32(p.filesz).U32(p.memsz)
        .U32(p.flags).U32(p.align);
  }
  for (const Section& s : all) {
    if (s.type != kShtNobits) out.Bytes(s.contents);
  }
  while (out.size() < shoff) out.U8(0);
  // Ten zero words make the 40-byte null header that shnum counts as the extra one.
  for (int i = 0; i < 10; ++i) out.U32(0);  // section 0
  const std::size_t symtab_index = symbols_.empty() ? 0 : sections_.size() + 1;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Section& s = all[i];
    const bool is_symtab = symbols_.size() && i + 1 == symtab_index;
    out.U32(name_offsets[i]).U32(s.type).U32(s.flags).U32(s.address).U32(data_offsets[i])
        .U32(static_cast<std::uint32_t>(s.contents.size()))
        .U32(is_symtab ? static_cast<std::uint32_t>(symtab_index + 1) : 0)
        .U32(0).U32(1).U32(is_symtab ? 16 : 0);
  }
  CaptureFixture("image.abs", out.bytes());
  return out.bytes();
}

void PatchField(std::vector<std::uint8_t>& image, bool big_endian, std::size_t pos,
                std::uint32_t value, unsigned size) {
  ByteWriter field(big_endian);
  if (size == 2) {
    field.U16(value);
  } else {
    field.U32(value);
  }
  // at() throws when the field runs past the end, but bytes before that point are already changed.
  for (std::size_t i = 0; i < field.size(); ++i) image.at(pos + i) = field.bytes()[i];
}

std::size_t SectionHeaderPos(const std::vector<std::uint8_t>& image, bool big_endian,
                             unsigned index) {
  std::uint32_t shoff = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t byte = image.at(kElfShoffPos + i);
    shoff |= big_endian ? byte << (8 * (3 - i)) : byte << (8 * i);
  }
  // The table offset comes from the image, so an earlier patch of it counts. With a table at 104,
  // index 3 gives 104 + 40 * 3 = 224; the result is not checked against the image size.
  return shoff + kSectionHeaderSize * index;
}

}  // namespace quenmar::testing
