#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quenmar::testing {

/// The date and time fields of line, compiler and BB78 blocks.
struct Ieee695Date {
  std::uint32_t year = 2014, month = 8, day = 2, hour = 19, minute = 38, second = 9;
};

/// Builds IEEE-695 images the way the M16C/R8C/M32C linkers lay them out:
/// the header part (MB, AD, ASW0-ASW7) and a debug part of blocks. Every
/// method appends; blocks are closed with End (BE) or EndFunction (BE and
/// the end address). The encodings are also available on their own.
class Ieee695Builder {
 public:
  struct Member {
    std::string name;
    std::uint32_t type = 0;
    std::uint32_t value = 0;  // offset in a structure or union, an enumerator's value
  };
  using Date = Ieee695Date;

  // Encodings.
  /// The shortest accepted form: one byte up to 0x7F, 0x80 for none,
  /// otherwise 0x81-0x84 and the bytes.
  static std::string Number(std::uint32_t value);
  /// The form 0x80 + `width` followed by `width` bytes (width 1-4), or the
  /// single byte 0x80 for width 0.
  static std::string NumberOfWidth(std::uint32_t value, int width);
  /// The short form up to 127 characters, 0xDE up to 255, 0xDF beyond.
  static std::string Name(const std::string& text);
  /// One byte, or two for codes above 0xFF (0xE2xx, 0xF1xx, 0xF8xx).
  static std::string Code(std::uint32_t code);

  Ieee695Builder& Raw(const std::string& bytes);
  Ieee695Builder& Byte(std::uint8_t byte);
  Ieee695Builder& AppendNumber(std::uint32_t value) { return Raw(Number(value)); }
  Ieee695Builder& AppendName(const std::string& text) { return Raw(Name(text)); }
  Ieee695Builder& AppendCode(std::uint32_t code) { return Raw(Code(code)); }

  // Header part.
  /// MB with the two names, AD 8 3 0xCC and the eight ASW records with
  /// 4-byte offsets, all 0 until set.
  Ieee695Builder& Header(const std::string& processor = "M16C", const std::string& module = "prog");
  /// Sets ASW `index` (4: DbgOff) in the header already written.
  Ieee695Builder& SetPartOffset(int index, std::uint32_t offset);
  /// The debug part begins here: DbgOff := the current size.
  Ieee695Builder& StartDebugPart() { return SetPartOffset(4, static_cast<std::uint32_t>(size())); }

  // BB1 and its records.
  Ieee695Builder& BeginTypes(const std::string& unit);
  Ieee695Builder& TypeName(std::uint32_t nn, const std::string& name);
  /// A TY record: index, the skipped byte 0xCE, the NN index, the letter and `fields`.
  Ieee695Builder& Type(std::uint32_t ty, std::uint32_t nn, char letter, const std::string& fields);
  /// NN and TY of a typedef; the other named forms take the NN record too.
  Ieee695Builder& Typedef(std::uint32_t ty, std::uint32_t nn, const std::string& name,
                          std::uint32_t referenced);
  Ieee695Builder& Pointer(std::uint32_t ty, std::uint32_t nn, std::uint32_t referenced,
                          bool wide = false);
  Ieee695Builder& Array(std::uint32_t ty, std::uint32_t nn, std::uint32_t element,
                        std::uint32_t high_bound);
  Ieee695Builder& BitField(std::uint32_t ty, std::uint32_t nn, std::uint32_t bits,
                           std::uint32_t base);
  Ieee695Builder& Struct(std::uint32_t ty, std::uint32_t nn, const std::string& name,
                         std::uint32_t size, const std::vector<Member>& members,
                         bool is_union = false);
  Ieee695Builder& Enum(std::uint32_t ty, std::uint32_t nn, const std::string& name,
                       const std::vector<Member>& enumerators);
  /// 'x' with the argument list closed by 0x00; `count` defaults to the list's length.
  Ieee695Builder& Function(std::uint32_t ty, std::uint32_t nn, std::uint32_t result,
                           const std::vector<std::uint32_t>& arguments, int count = -1);
  Ieee695Builder& Void(std::uint32_t ty, std::uint32_t nn);

  // BB3, BB4, BB6.
  Ieee695Builder& BeginModule(const std::string& name);
  Ieee695Builder& BeginFunction(const std::string& name, std::uint32_t type, std::uint32_t start,
                                std::uint32_t stack = 4);
  Ieee695Builder& BeginLocalBlock(const std::string& name, std::uint32_t type,
                                  std::uint32_t start);
  /// BE of a function or local block and its end address.
  Ieee695Builder& EndFunction(std::uint32_t end);
  /// BE.
  Ieee695Builder& End();

  // Variable records (NN, ATN and their values).
  Ieee695Builder& Auto(std::uint32_t nn, const std::string& name, std::uint32_t type,
                       std::uint32_t stack_offset);
  Ieee695Builder& Register(std::uint32_t nn, const std::string& name, std::uint32_t type,
                           std::uint32_t reg);
  Ieee695Builder& Static(std::uint32_t nn, const std::string& name, std::uint32_t type,
                         std::uint32_t address);
  Ieee695Builder& Global(std::uint32_t nn, const std::string& name, std::uint32_t type,
                         std::uint32_t address);
  Ieee695Builder& ExternFunction(std::uint32_t nn, const std::string& name, std::uint32_t type);
  Ieee695Builder& ExternVariable(std::uint32_t nn, const std::string& name, std::uint32_t type);
  Ieee695Builder& Label(std::uint32_t nn, const std::string& name, std::uint32_t type,
                        std::uint8_t flag, std::uint32_t address);
  /// The compiler's tool record (empty name, attribute 4) with its version.
  Ieee695Builder& ToolVersion(std::uint32_t nn, const std::string& version);
  /// A tool record with another attribute byte.
  Ieee695Builder& ToolRecord(std::uint32_t nn, std::uint8_t attribute);
  /// NN with a name and then `attribute` after ATN with nothing more.
  Ieee695Builder& Variable(std::uint32_t nn, const std::string& name, std::uint32_t type,
                           std::uint8_t attribute);

  // BB5 and its records.
  Ieee695Builder& BeginLines(const std::string& source, const Date& date = {});
  Ieee695Builder& LineName(std::uint32_t nn);
  Ieee695Builder& LineNumber(std::uint32_t nn, std::uint32_t line);
  Ieee695Builder& LineAddress(std::uint32_t nn, std::uint32_t address);
  /// ATN and ASN of one line.
  Ieee695Builder& Line(std::uint32_t nn, std::uint32_t line, std::uint32_t address) {
    return LineNumber(nn, line).LineAddress(nn, address);
  }

  // BB10, BB11, BB78, BB79.
  Ieee695Builder& BeginCompiler(const std::string& unit, const std::string& tool,
                                const Date& date = {});
  /// A whole BB11 block with its BE and number.
  Ieee695Builder& Section(std::uint32_t type, std::uint32_t index, std::uint32_t address,
                          std::uint32_t last);
  Ieee695Builder& BeginBb78(const std::string& unit, const Date& date = {});
  Ieee695Builder& BeginBb79(const std::string& name);
  /// BB2: a block kind the walk does not read.
  Ieee695Builder& BeginBb2(const std::string& name);

  std::size_t size() const { return bytes_.size(); }
  const std::string& str() const { return bytes_; }

 private:
  Ieee695Builder& BlockStart(std::uint32_t code, const std::string& name);
  Ieee695Builder& DateFields(const Date& date);
  Ieee695Builder& Attribute(std::uint32_t nn, std::uint32_t type, std::uint8_t attribute);

  std::string bytes_;
  std::size_t part_offset_at_ = 0;  // where ASW0's 4-byte value starts
};

}  // namespace quenmar::testing
