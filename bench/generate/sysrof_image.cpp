/*
 * Builds a SYSROF image as a sequence of records: a few fixed ones, then for each source file its
 * name, its line entries and its symbols, and last an end record. The helpers assemble a record's
 * data in a sink of their own and hand it to Record, which alone adds the framing and checksums.
 * One random source runs through all files, so changing the number of draws in one file changes
 * those that follow.
 */
#include "generate/sysrof_image.h"

#include <algorithm>
#include <string>

#include "generate/gen_bytes.h"

namespace quenmar::generate {
namespace {

// With the type, length and checksum bytes a full fragment is 255 bytes, the most the length byte
// can express.
constexpr std::size_t kFragmentData = 252;
constexpr std::uint32_t kSections = 4;

// Cuts a record into fragments; each fragment's bytes sum to 0xFF.
void Record(ByteSink& out, std::uint8_t type, const std::vector<std::uint8_t>& data) {
  std::size_t at = 0;
  // The loop runs at least once, so empty data still yields a fragment marked as last. 300 bytes
  // are cut into 252 and 48, and only the second has 0x80 in its type.
  do {
    const std::size_t n = std::min(kFragmentData, data.size() - at);
    const bool last = at + n == data.size();
    const std::uint8_t type_byte = last ? static_cast<std::uint8_t>(0x80 | type) : type;
    unsigned sum = type_byte + static_cast<unsigned>(n + 3);
    out.U8(type_byte).U8(static_cast<std::uint32_t>(n + 3));
    for (std::size_t i = 0; i < n; ++i) {
      out.U8(data[at + i]);
      sum += data[at + i];
    }
    // The end record shows the sum: FF, 04 and 00 add up to 0x103, so the checksum is FC and the
    // total 0x1FF, which is 0xFF in the low byte.
    out.U8(0xFF - sum % 256);
    at += n;
  } while (at < data.size());
}

void Counted(ByteSink& d, const std::string& text) {
  // The length is one byte, so the text may have at most 255 characters.
  d.U8(static_cast<std::uint32_t>(text.size())).Raw(text);
}

void Header(ByteSink& out) {
  std::vector<std::uint8_t> data(44, 0);
  data[16] = 0x32;  // format version 2.0
  data[17] = 0x30;
  data[21] = 4 << 3;  // 4-byte addresses
  Record(out, 0x04, data);
}

void Sections(ByteSink& out) {
  ByteSink d;
  d.U8(0).U8(0).U8(0).U16(kSections);
  for (std::uint32_t s = 1; s <= kSections; ++s) d.U16(s).U32(s * 0x00100000).U32(0);
  Record(out, 0x30, d.bytes());
}

void Lines(ByteSink& out, Rng& rng, std::uint32_t count, std::uint32_t file) {
  ByteSink d;
  d.U16(count);
  std::uint32_t line = 1, offset = file * 0x4000;
  for (std::uint32_t e = 0; e < count; ++e) {
    // Starts over at 60000 because the line number is stored in 16 bits.
    line = line >= 60000 ? 1 : line + 1 + rng.Below(2);
    offset += 2 + 2 * rng.Below(3);
    const bool listed = rng.Below(50) != 0;
    const std::uint32_t words = rng.Below(100) == 0 ? 1 : 0;
    // The last field announces how many extra words follow, so it must match the loop below. An
    // entry is 16 bytes, or 20 with a word.
    d.U16(listed ? 0 : 1).U16(line).U16(1).U32(offset).U32(0).U16(words);
    for (std::uint32_t w = 0; w < words; ++w) d.U32(0xA5A5A5A5);
  }
  Record(out, 0x38, d.bytes());
}

// A debug symbol record; storage class 2 (with a second name) or 4.
void Symbol(ByteSink& out, unsigned kind, const std::string& name, std::uint8_t storage,
            std::uint16_t section, std::uint32_t offset) {
  ByteSink d;
  d.U8(kind << 1 | 1).U16(1);
  Counted(d, name);
  d.U16(0).U8(storage).U32(0).U16(section).U32(offset);
  if (storage == 2) Counted(d, name);
  Record(out, 0x34, d.bytes());
}

void SymbolType(ByteSink& out, std::uint8_t type_class, std::uint32_t size) {
  ByteSink d;
  d.U8(type_class).U32(size);
  Record(out, 0x44, d.bytes());
}

void Array(ByteSink& out, std::uint32_t first, std::uint32_t second) {
  ByteSink d;
  d.U32(0).U8(2);
  for (std::uint32_t dim : {first, second}) {
    // A dimension takes 11 bytes: two zeros, the four-byte count and five more zeros.
    d.U8(0).U8(0).U32(dim);
    for (int i = 0; i < 5; ++i) d.U8(0);
  }
  Record(out, 0x4E, d.bytes());
}

void Symbols(ByteSink& out, Rng& rng, std::uint32_t count, std::uint32_t file) {
  for (std::uint32_t s = 0; s < count; ++s) {
    const std::string name = "_sym" + std::to_string(file) + "_" + std::to_string(s);
    const std::uint32_t offset = file * 0x400 + s * 4;
    // Type and array records carry no symbol name, so they must directly follow their symbol. Case
    // 0 writes the symbol alone.
    switch (rng.Below(4)) {
      case 0:
        Symbol(out, 1, name, 2, 1, file * 0x4000 + s * 16);
        break;
      case 1:
        Symbol(out, 0, name, 2, 2, offset);
        // The size is 1, 2 or 4 bytes.
        SymbolType(out, 3, 1u << rng.Below(3));
        break;
      case 2:
        Symbol(out, 0, name, 2, 3, offset);
        SymbolType(out, 3, 2);
        Array(out, 4 + rng.Below(10), 2);
        break;
      default:
        Symbol(out, 0, "local" + std::to_string(s), 4, 2, offset);
        SymbolType(out, 4, 8);
        break;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> BuildSysrof(const SysrofShape& shape) {
  ByteSink out;
  Record(out, 0x00, std::vector<std::uint8_t>(30, 0x20));
  Header(out);
  Sections(out);
  Rng rng(shape.seed);
  for (std::uint32_t f = 0; f < shape.files; ++f) {
    ByteSink name;
    name.U8(0x10).U8(0x01).U8(0).U8(0x01).U8(0);
    Counted(name, "C:\\work\\asm\\file" + std::to_string(f) + ".src");
    Record(out, 0x40, name.bytes());
    // The entry count is a 16-bit field, so more than 65535 would no longer match the entries
    // written.
    Lines(out, rng, std::min<std::uint32_t>(shape.entries, 65535), f);
    Symbols(out, rng, shape.symbols, f);
  }
  Record(out, 0x7F, {0});
  return std::move(out.bytes());
}

}  // namespace quenmar::generate
