/*
 * Rebuilds location lists from the raw bytes of a section and stores them in the DIE facts. The
 * bytes come from readelf's hex dump, parsed back from text. One cursor over them serves the whole
 * pass: each list starts with a seek to its own offset, so the order of the DIEs does not matter.
 * Within a list, every expression is decoded operation by operation up to the end its length byte
 * gives.
 */
#include "support/vendor_location_lists.h"

#include <algorithm>
#include <sstream>

#include "support/cross_check.h"
#include "support/process.h"

namespace quenmar::testing {
namespace {

class Bytes {
 public:
  // Keeps a reference to `data`, so the vector must outlive this reader.
  Bytes(const std::vector<std::uint8_t>& data, bool big_endian) : data_(data), big_(big_endian) {}

  bool Has(std::size_t count) const { return at_ + count <= data_.size(); }
  std::size_t at() const { return at_; }
  void Seek(std::size_t at) { at_ = at; }

  // Does no bounds check: the caller makes sure that `size` bytes remain, and `size` may be at
  // most 4. Bytes 12 34 give 0x1234 in big-endian order and 0x3412 in little-endian.
  std::uint32_t Field(std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t byte = data_[at_ + i];
      value |= big_ ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    at_ += size;
    return value;
  }

  // Unsigned LEB128: seven bits a byte, lowest first, until a byte with its top bit clear. 90 01
  // gives 0x10 + (1 << 7) = 144. Stops early at `end` or after ten bytes and returns what it has
  // gathered.
  std::uint64_t Unsigned(std::size_t end) {
    std::uint64_t value = 0;
    for (int shift = 0; at_ < end && shift < 64; shift += 7) {
      const std::uint8_t byte = data_[at_++];
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    return value;
  }

  long long Signed(std::size_t end) {
    std::int64_t value = 0;
    int shift = 0;
    std::uint8_t byte = 0;
    while (at_ < end && shift < 64) {
      byte = data_[at_++];
      value |= std::int64_t{byte & 0x7F} << shift;
      shift += 7;
      if ((byte & 0x80) == 0) break;
    }
    // Bit 6 of the last byte is the sign: 7C reads as 124, and OR-ing in -128 gives -4. Past 63
    // bits there is nothing left to extend, and the shift would be undefined.
    if (shift < 64 && (byte & 0x40) != 0) value |= -(std::int64_t{1} << shift);
    return value;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  bool big_;
  std::size_t at_ = 0;
};

std::string SignedText(long long value) {
  return (value < 0 ? "" : "+") + std::to_string(value);
}

std::string HexText(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

// One operation of an expression, named as llvm-dwarfdump names the ones
// that make a place; the others keep only their code, their operands stepped
// over (an operation of unknown size ends the expression).
LocationOperation Operation(Bytes& bytes, std::size_t end, std::size_t address_size) {
  const std::uint8_t code = static_cast<std::uint8_t>(bytes.Field(1));
  const LocationOperation other{"DW_OP_code_" + HexText(code), {}};
  // Clamping to `end` keeps a cut-off operand from carrying the cursor into the next list entry.
  if (code == 0x03) bytes.Seek(std::min(end, bytes.at() + address_size));
  if (code == 0x08 || code == 0x09 || code == 0x15 || code == 0x94 || code == 0x95) {
    bytes.Seek(std::min(end, bytes.at() + 1));
  }
  if (code == 0x0A || code == 0x0B || code == 0x28 || code == 0x2F) bytes.Seek(std::min(end, bytes.at() + 2));
  if (code == 0x0C || code == 0x0D) bytes.Seek(std::min(end, bytes.at() + 4));
  if (code == 0x0E || code == 0x0F) bytes.Seek(std::min(end, bytes.at() + 8));
  if (code == 0x10 || code == 0x23 || code == 0x93) bytes.Unsigned(end);
  if (code == 0x11) bytes.Signed(end);
  // The register number is part of the code: 0x5F is DW_OP_reg15, and 7F 7C is DW_OP_breg15 with
  // "-4".
  if (code >= 0x50 && code <= 0x6F) return {"DW_OP_reg" + std::to_string(code - 0x50), {}};
  if (code >= 0x70 && code <= 0x8F) {
    return {"DW_OP_breg" + std::to_string(code - 0x70), {SignedText(bytes.Signed(end))}};
  }
  if (code == 0x90) return {"DW_OP_regx", {HexText(bytes.Unsigned(end))}};
  if (code == 0x91) return {"DW_OP_fbreg", {SignedText(bytes.Signed(end))}};
  if (code == 0x92) {
    const std::uint64_t reg = bytes.Unsigned(end);
    return {"DW_OP_bregx", {HexText(reg), SignedText(bytes.Signed(end))}};
  }
  return other;
}

void ReadList(Location& location, Bytes& bytes, std::size_t start, std::size_t address_size,
              std::uint32_t base, std::size_t size) {
  location.ranges.clear();
  bytes.Seek(start);
  // A list cut off by the end of the section keeps the entries read so far.
  while (bytes.Has(2 * address_size)) {
    const std::uint32_t begin = bytes.Field(address_size);
    const std::uint32_t end = bytes.Field(address_size);
    if (begin == 0 && end == 0) break;
    if (!bytes.Has(1)) break;
    const std::size_t length = bytes.Field(1);
    const std::size_t expression_end = std::min(size, bytes.at() + length);
    // With base 0x1000 and 4-byte big-endian addresses, 00000000 0000004A 02 7F 00 becomes the
    // range 0x1000 to 0x104A with DW_OP_breg15 "+0".
    LocationRange range{true, base + begin, base + end, {}};
    while (bytes.at() < expression_end) {
      range.operations.push_back(Operation(bytes, expression_end, address_size));
    }
    location.ranges.push_back(range);
    bytes.Seek(expression_end);
  }
  location.decoded = true;
  location.one_byte_lengths = true;
}

}  // namespace

std::vector<std::uint8_t> ParseHexDump(const std::string& text) {
  // "  0x00000000 00000000 0000004a 027f0000 00004a00 .......J......J."
  std::vector<std::uint8_t> bytes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string address;
    // Headings and blank lines have no leading 0x address and are skipped.
    if (!(words >> address) || !address.starts_with("0x")) continue;
    // A full row has four groups; stopping there leaves its text column unread.
    for (int group = 0; group < 4; ++group) {
      std::string word;
      const std::streampos before = words.tellg();
      if (!(words >> word) || word.size() % 2 != 0 || word.size() > 8 ||
          word.find_first_not_of("0123456789abcdef") != std::string::npos) {
        words.seekg(before);
        break;
      }
      for (std::size_t i = 0; i < word.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(word.substr(i, 2), nullptr, 16)));
      }
      // The text column comes next and could itself look like hex digits, such as "abcd".
      if (word.size() < 8) break;  // the last, short group
    }
  }
  return bytes;
}

std::vector<std::uint8_t> ReadSectionBytes(const std::string& readelf, const std::string& path,
                                           const std::string& section) {
  // The exit status is not looked at: output without dump rows gives an empty vector.
  return ParseHexDump(RunProcess(readelf, {"-x", section, path}, ".").output);
}

void ReadVendorLocationLists(DwarfFacts& facts, const std::vector<std::uint8_t>& debug_loc,
                             bool big_endian) {
  Bytes bytes(debug_loc, big_endian);
  for (auto& [offset, die] : facts.dies) {
    if (!die.location.is_list) continue;  // what the decoder made of a list is not used
    const UnitFacts* unit = facts.UnitOf(offset);
    if (unit == nullptr || ForeignUnit(*unit)) continue;
    const auto start = die.Number("DW_AT_location");
    const DieFact* unit_die = facts.Find(unit->offset);
    // A DIE without a usable offset inside the section keeps the location it had.
    if (!start || unit_die == nullptr || *start >= debug_loc.size()) continue;
    // Without a DW_AT_low_pc the base is 0, and the list's addresses stand as they are.
    const auto base = static_cast<std::uint32_t>(unit_die->Number("DW_AT_low_pc").value_or(0));
    ReadList(die.location, bytes, static_cast<std::size_t>(*start),
             static_cast<std::size_t>(unit->address_size), base, debug_loc.size());
  }
}

}  // namespace quenmar::testing
