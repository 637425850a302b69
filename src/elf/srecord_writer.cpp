#include "elf/srecord_writer.h"

#include <algorithm>
#include <string_view>

namespace quenmar::elf {
namespace {

constexpr std::size_t kDataBytesPerRecord = 16;
constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint32_t kShfAlloc = 2;
constexpr std::uint32_t kPtLoad = 1;

// Address bytes of each record type; types 5 and 6 are never written.
unsigned AddressBytes(int type) {
  switch (type) {
    case 2:
    case 8: return 3;
    case 3:
    case 7: return 4;
    default: return 2;
  }
}

int DataRecordType(std::uint32_t address) {
  if (address < 0x10000) return 1;
  if (address < 0x1000000) return 2;
  return 3;
}

int TerminationRecordType(std::uint32_t entry) {
  if (entry < 0x10000) return 9;
  if (entry < 0x1000000) return 8;
  return 7;
}

// The 8.3 name field of the header record: the name before the first dot
// and the text after it, each filled with blanks; without a dot both stay
// blank.
std::string HeaderNameField(const std::string& srecord_path) {
  const std::string_view path(srecord_path);
  const std::size_t cut = path.find_last_of("\\/");
  const std::string_view file = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string field(11, ' ');
  const std::size_t dot = file.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view stem = file.substr(0, std::min<std::size_t>(dot, 8));
    field.replace(0, stem.size(), stem);
    const std::string_view extension = file.substr(dot + 1, 3);
    field.replace(8, extension.size(), extension);
  }
  return field;
}

// Every section that occupies memory in the loaded program and has its bytes
// in the file, whatever its other flag bits: constants, vectors, option bytes
// and initial-data images that linkers mark allocated only (A, AE) belong to
// the image as much as code and writable data do.
bool IsWrittenSection(const SectionHeader& s) {
  return (s.sh_flags & kShfAlloc) != 0 && s.sh_type != kShtNobits;
}

// Initialised data that start-up code copies into RAM is stored in ROM at its
// segment's physical address, and that is where a programmer must write it. A
// section inside a PT_LOAD segment whose physical and virtual addresses differ
// goes to its load address; any other section to its own address. Older
// vendor linkers leave every physical address 0: a 0 there names no load
// address.
std::uint32_t LoadAddress(const ElfFile& elf, const SectionHeader& s) {
  for (const ProgramHeader& p : elf.programs) {
    if (p.p_type != kPtLoad || p.p_paddr == p.p_vaddr || p.p_paddr == 0) continue;
    const bool in_file = s.sh_offset >= p.p_offset && s.sh_offset - p.p_offset < p.p_filesz;
    const bool in_memory = s.sh_addr >= p.p_vaddr && s.sh_addr - p.p_vaddr < p.p_memsz;
    if (in_file && in_memory) return p.p_paddr + (s.sh_addr - p.p_vaddr);
  }
  return s.sh_addr;
}

void WriteSectionRecords(OutputFile& file, const ByteReader& reader, const SectionHeader& s,
                         std::uint32_t load_address) {
  // A section whose data the image does not hold whole is left out.
  if (!reader.Contains(s.sh_offset, s.sh_size)) return;
  const std::span<const std::uint8_t> data = reader.Bytes(s.sh_offset, s.sh_size);
  std::uint32_t address = load_address;
  for (std::size_t done = 0; done < data.size();) {
    const std::size_t length = std::min(kDataBytesPerRecord, data.size() - done);
    WriteSRecord(file, data.subspan(done, length), address, DataRecordType(address));
    address += static_cast<std::uint32_t>(length);  // 32-bit addresses wrap like the target's
    done += length;
  }
}

// A record's characters go through a small buffer, a piece at a time:
// millions of records are written, none of them worth an allocation.
class RecordText {
 public:
  explicit RecordText(OutputFile& file) : file_(file) {}
  void Char(char c) {
    if (used_ == sizeof(chars_)) Flush();
    chars_[used_++] = c;
  }
  void HexByte(unsigned byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Char(kDigits[(byte >> 4) & 0x0F]);
    Char(kDigits[byte & 0x0F]);
  }
  // The file stores "\n" as CR LF; the record's end is written so directly.
  void EndLine() {
    Char('\r');
    Char('\n');
    Flush();
  }

 private:
  void Flush() {
    file_.WriteCrLfText(std::string_view(chars_, used_));
    used_ = 0;
  }

  OutputFile& file_;
  char chars_[64];
  std::size_t used_ = 0;
};

}  // namespace

void WriteSRecord(OutputFile& file, std::span<const std::uint8_t> data, std::uint32_t address,
                  int type) {
  const unsigned address_bytes = AddressBytes(type);
  const unsigned count = static_cast<unsigned>(data.size()) + address_bytes + 1;
  if (address_bytes < 4) address &= (1u << (8 * address_bytes)) - 1;
  // "S<type><count><address><data><checksum>\n", two hex digits a byte.
  RecordText line(file);
  line.Char('S');
  line.Char(static_cast<char>('0' + type));
  line.HexByte(count & 0xFF);
  unsigned sum = count;
  for (unsigned i = address_bytes; i-- > 0;) {
    const unsigned byte = (address >> (8 * i)) & 0xFF;
    line.HexByte(byte);
    sum += byte;
  }
  for (const std::uint8_t byte : data) {
    line.HexByte(byte);
    sum += byte;
  }
  line.HexByte(~sum & 0xFF);
  line.EndLine();
}

void WriteSRecordImage(OutputFile& file, const std::string& srecord_path,
                       const ByteReader& reader, const ElfFile& elf) {
  const std::string name = HeaderNameField(srecord_path);
  WriteSRecord(file, {reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}, 0, 0);
  for (const SectionHeader& section : elf.sections) {
    if (IsWrittenSection(section)) {
      WriteSectionRecords(file, reader, section, LoadAddress(elf, section));
    }
  }
  WriteSRecord(file, {}, elf.header.e_entry, TerminationRecordType(elf.header.e_entry));
}

}  // namespace quenmar::elf
