#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenmar::testing {

// SYSROF record types.
inline constexpr std::uint8_t kSysrofHeader = 0x04;
inline constexpr std::uint8_t kSysrofSection = 0x30;
inline constexpr std::uint8_t kSysrofDebugSymbol = 0x34;
inline constexpr std::uint8_t kSysrofLine = 0x38;
inline constexpr std::uint8_t kSysrofSourceFile = 0x40;
inline constexpr std::uint8_t kSysrofSymbolType = 0x44;
inline constexpr std::uint8_t kSysrofArray = 0x4E;

// The data of each record type the converter reads, laid out as the
// assembler and compiler write them. Fields of the address width are
// written big-endian in `width` bytes.
namespace sysrof_data {

struct SectionBase {
  std::uint16_t section = 0;
  std::uint32_t base = 0;
};
struct LineEntry {
  std::uint16_t flags = 0;
  std::uint16_t line = 0;
  std::uint16_t section = 0;
  std::uint32_t offset = 0;
  std::uint16_t skipped_words = 0;  // k: k x 4 bytes follow the entry
};
struct DebugSymbol {
  std::uint8_t first_byte = 0x01;  // kind << 1 | 1; bit 0 clear: not listed
  std::string name;
  std::uint16_t scope_flag = 0;
  std::uint8_t storage_class = 0;
  std::uint16_t section = 0;   // storage classes 2 and 4
  std::uint32_t offset = 0;    // storage classes 2 and 4
  std::string second_name;     // storage class 2
};
struct ArrayEntry {
  std::uint8_t flags = 0;  // byte 1: a top bit set means no usable dimension
  std::uint32_t dimension = 0;
};

/// The first byte of a listed debug symbol of `kind`.
inline std::uint8_t Kind(unsigned kind) { return static_cast<std::uint8_t>(kind << 1 | 1); }

/// 44 bytes; version digits in the low nibbles of bytes 16 and 17, the
/// address width in bits 3-6 of byte 21.
std::vector<std::uint8_t> Header(unsigned version_high = 2, unsigned version_low = 0,
                                 unsigned width = 4);
/// `count` defaults to the number of entries given.
std::vector<std::uint8_t> Sections(const std::vector<SectionBase>& entries, unsigned width = 4,
                                   std::optional<std::uint16_t> count = std::nullopt);
/// `whole_name` sets bit 7 of byte 4.
std::vector<std::uint8_t> SourceFile(const std::string& name, bool whole_name = false);
std::vector<std::uint8_t> Lines(const std::vector<LineEntry>& entries, unsigned width = 4,
                                std::optional<std::uint16_t> count = std::nullopt);
std::vector<std::uint8_t> Symbol(const DebugSymbol& symbol, unsigned width = 4);
std::vector<std::uint8_t> SymbolType(std::uint8_t type_class, std::uint32_t size,
                                     unsigned width = 4);
std::vector<std::uint8_t> Array(const std::vector<ArrayEntry>& entries, unsigned width = 4,
                                std::optional<std::uint8_t> count = std::nullopt);

}  // namespace sysrof_data

/// Builds a SYSROF image: records cut into fragments, each with its length
/// and a checksum that makes the fragment's bytes sum to 0xFF.
class SysrofBuilder {
 public:
  /// The most data one fragment holds (its length byte counts 3 more).
  static constexpr std::size_t kMaxFragmentData = 252;

  /// A record in fragments of at most `fragment_data` data bytes each.
  SysrofBuilder& Record(std::uint8_t type, const std::vector<std::uint8_t>& data,
                        std::size_t fragment_data = kMaxFragmentData);
  /// A record split into fragments of exactly these data sizes (their sum
  /// must be the data size); the fragments before the last carry
  /// `leading_type` (bit 7 clear) in their type bytes.
  SysrofBuilder& RecordInFragments(std::uint8_t type, const std::vector<std::uint8_t>& data,
                                   const std::vector<std::size_t>& sizes,
                                   std::uint8_t leading_type = 0);
  /// One fragment as it stands; `checksum_error` is added to the correct
  /// checksum byte.
  SysrofBuilder& Fragment(std::uint8_t type_byte, const std::vector<std::uint8_t>& data,
                          int checksum_error = 0);
  /// Bytes appended without framing (cut-off or malformed fragments).
  SysrofBuilder& Raw(const std::vector<std::uint8_t>& bytes);

  // Typed records in one or more fragments of the largest size.
  SysrofBuilder& Header(unsigned high = 2, unsigned low = 0, unsigned width = 4);
  SysrofBuilder& Sections(const std::vector<sysrof_data::SectionBase>& entries,
                          unsigned width = 4);
  SysrofBuilder& SourceFile(const std::string& name, bool whole_name = false);
  SysrofBuilder& Lines(const std::vector<sysrof_data::LineEntry>& entries, unsigned width = 4);
  SysrofBuilder& Symbol(const sysrof_data::DebugSymbol& symbol, unsigned width = 4);
  SysrofBuilder& SymbolType(std::uint8_t type_class, std::uint32_t size, unsigned width = 4);
  SysrofBuilder& Array(const std::vector<sysrof_data::ArrayEntry>& entries, unsigned width = 4);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

/// The example shipped as examples/example.sysrof.abs: a module with two
/// source files, line entries, a function, variables of several types and
/// an array.
std::vector<std::uint8_t> BuildExampleSysrof();

}  // namespace quenmar::testing
