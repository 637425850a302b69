/*
 * Wraps generated contents into an ELF32 executable. ProgramSections makes the code, data, symbol
 * and string sections, the caller appends its own, and AssembleElf adds the section names, lays
 * everything out and writes it. The order matters: the program headers take the first two
 * sections, and the symbol table refers to its strings by section number.
 */
#include "generate/elf_assembly.h"

#include <utility>

#include "generate/gen_bytes.h"

namespace quenmar::generate {
namespace {

constexpr std::uint32_t kShfAlloc = 2;

}  // namespace

std::vector<Section> ProgramSections(const ElfShape& shape, const std::vector<ElfSymbol>& symbols,
                                     const char* code_name, const char* data_name) {
  const bool big = !shape.rx;
  ByteSink code(big);
  Rng fill(shape.seed ^ 0xC0DEull);
  // Counted in 64 bits, so the product of size and units cannot wrap.
  for (std::uint64_t i = 0; i < std::uint64_t{shape.code_bytes} * shape.units; i += 4)
    code.U32(static_cast<std::uint32_t>(fill.Next()));
  ByteSink data(big);
  for (int i = 0; i < 256; ++i) data.U32(static_cast<std::uint32_t>(i * 0x01010101u));

  ByteSink symtab(big), strtab(big);
  strtab.U8(0);
  // The first symbol is the null symbol, 16 zero bytes, and is there even when no symbols are
  // asked for.
  for (int i = 0; i < 16; ++i) symtab.U8(0);
  if (shape.elf_symbols != 0) {
    for (const ElfSymbol& s : symbols) {
      // The name's offset is the size of the string table before the name is appended below.
      symtab.U32(static_cast<std::uint32_t>(strtab.size())).U32(s.value).U32(s.size).U8(s.info)
          .U8(0).U16(s.section);
      strtab.CString(s.name);
    }
  }

  std::vector<Section> sections;
  sections.push_back({code_name, 1, 6, kCodeBase, std::move(code.bytes())});
  sections.push_back({data_name, 1, 3, kDataBase, std::move(data.bytes())});
  // The 4 is the number of .strtab, with the null section as 0. The 1 is the index of the first
  // symbol that is not local, and 16 is the size of one symbol.
  sections.push_back({".symtab", 2, 0, 0, std::move(symtab.bytes()), 4, 1, 16});
  sections.push_back({".strtab", 3, 0, 0, std::move(strtab.bytes())});
  return sections;
}

std::vector<std::uint8_t> AssembleElf(const ElfShape& shape, std::vector<Section> sections) {
  ByteSink out(!shape.rx);
  constexpr std::uint32_t kPhnum = 2;
  // Section-name string table last.
  Section shstr{".shstrtab", 3, 0, 0, {0}};
  std::vector<std::uint32_t> name_at;
  sections.push_back(shstr);
  // The names go into the last section, which is in the list already and so also gets its own
  // name. Its contents start with a zero byte, so the names P and D would lie at 1 and 3.
  for (auto& s : sections) {
    name_at.push_back(static_cast<std::uint32_t>(sections.back().contents.size()));
    sections.back().contents.insert(sections.back().contents.end(), s.name.begin(), s.name.end());
    sections.back().contents.push_back(0);
  }
  // Offsets: header, program headers, then contents 4-aligned.
  std::vector<std::uint32_t> offsets;
  // Contents start after the 52-byte header and two 32-byte program headers, at 116. Rounding
  // moves an end of 117 up to 120.
  std::uint32_t at = 52 + 32 * kPhnum;
  for (const auto& s : sections) {
    at = (at + 3) & ~3u;
    offsets.push_back(at);
    at += static_cast<std::uint32_t>(s.contents.size());
  }
  const std::uint32_t shoff = (at + 3) & ~3u;

  // The literal is split because E is a hexadecimal digit and would otherwise become part of the
  // \x escape.
  out.Raw(std::string("\x7F" "ELF", 4)).U8(1).U8(shape.rx ? 1 : 2).U8(1);
  for (int i = 0; i < 9; ++i) out.U8(0);
  out.U16(2).U16(shape.rx ? 173 : 42).U32(1).U32(kCodeBase).U32(52).U32(shoff).U32(0);
  // The section count includes the null section. The name table is last, so its index equals
  // sections.size().
  out.U16(52).U16(32).U16(kPhnum).U16(40).U16(static_cast<std::uint32_t>(sections.size() + 1))
      .U16(static_cast<std::uint32_t>(sections.size()));
  for (std::uint32_t p = 0; p < kPhnum; ++p) {  // P and D are sections 1 and 2
    const Section& s = sections[p];
    const auto size = static_cast<std::uint32_t>(s.contents.size());
    // Flags 5 make the code readable and executable, and 6 make the data readable and writable.
    out.U32(1).U32(offsets[p]).U32(s.address).U32(s.address).U32(size).U32(size)
        .U32(p == 0 ? 5 : 6).U32(4);
  }
  for (std::size_t i = 0; i < sections.size(); ++i) {
    while (out.size() < offsets[i]) out.U8(0);
    out.Append(sections[i].contents);
  }
  while (out.size() < shoff) out.U8(0);
  for (int i = 0; i < 10; ++i) out.U32(0);  // the null section
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    out.U32(name_at[i]).U32(s.type).U32(s.flags).U32(s.address).U32(offsets[i])
        .U32(static_cast<std::uint32_t>(s.contents.size())).U32(s.link).U32(s.info)
        .U32(s.type == 1 && (s.flags & kShfAlloc) ? 4 : 1).U32(s.entsize);
  }
  return std::move(out.bytes());
}

}  // namespace quenmar::generate
