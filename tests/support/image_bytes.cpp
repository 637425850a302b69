#include "support/image_bytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar::testing {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes a record spells after "S<type>": byte count, address, data and
// checksum; nothing when a character is not a hexadecimal digit or one is
// left over.
std::optional<std::vector<std::uint8_t>> RecordBytes(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexDigit(digits[i]);
    const int low = HexDigit(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// Address bytes of each record type; 0 for a character that names none.
unsigned AddressBytes(char type) {
  switch (type) {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
  }
}

bool IsDataRecord(char type) { return type >= '1' && type <= '3'; }

// Whether the bytes after "S<type>" are one well-formed record: the count
// says how many follow it, the checksum is the ones' complement of their sum.
bool IsWholeRecord(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || bytes[0] + 1u != bytes.size()) return false;
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
  return (~sum & 0xFF) == bytes.back();
}

void AddDataRecord(const std::vector<std::uint8_t>& bytes, unsigned address_bytes,
                   ImageBytes& image) {
  std::uint32_t address = 0;
  for (unsigned i = 1; i <= address_bytes; ++i) address = (address << 8) | bytes[i];
  for (std::size_t i = 1 + address_bytes; i + 1 < bytes.size(); ++i) image[address++] = bytes[i];
}

}  // namespace

ImageBytes ReadSRecordBytes(std::string_view srec_text) {
  ImageBytes image;
  std::size_t line_number = 0;
  while (!srec_text.empty()) {
    const std::size_t end = srec_text.find('\n');
    std::string_view line = srec_text.substr(0, end);
    srec_text.remove_prefix(end == std::string_view::npos ? srec_text.size() : end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const unsigned address_bytes = line.size() >= 2 && line[0] == 'S' ? AddressBytes(line[1]) : 0;
    const auto bytes = address_bytes != 0 ? RecordBytes(line.substr(2)) : std::nullopt;
    if (!bytes || !IsWholeRecord(*bytes) || bytes->size() < 2 + address_bytes) {
      ADD_FAILURE() << "S-record line " << line_number << " is not a whole record: " << line;
      continue;
    }
    if (IsDataRecord(line[1])) AddDataRecord(*bytes, address_bytes, image);
  }
  return image;
}

std::optional<ImageBytes> ObjcopyImageBytes(const std::string& objcopy,
                                            const std::string& elf_path) {
  const TempDir dir;
  const ProcessResult result =
      RunProcess(objcopy, {"-O", "srec", elf_path, dir.File("objcopy.srec")}, dir.path());
  if (result.status != 0 || !dir.Exists("objcopy.srec")) return std::nullopt;
  return ReadSRecordBytes(dir.Read("objcopy.srec"));
}

}  // namespace quenmar::testing
