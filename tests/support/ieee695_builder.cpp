/*
 * Assembles an IEEE 695 debug image record by record in one growing byte string. Static-style
 * encoders turn numbers, names and codes into bytes, and chained methods append records made from
 * them. Header comes before any SetPartOffset call, because it reserves the eight offset slots
 * that are patched later. Types and variables are tied together by the numbers the caller passes,
 * which are written as given without a check that they exist or are unique. Begin methods leave
 * their block open, so the caller must append the matching end.
 */
#include "support/ieee695_builder.h"

namespace quenmar::testing {
namespace {

constexpr std::uint32_t kMb = 0xE0, kAd = 0xEC, kNn = 0xF0, kTy = 0xF2, kBe = 0xF9;
constexpr std::uint32_t kAsw = 0xE2D7, kAsn = 0xE2CE, kAtn = 0xF1CE;
// ASW i: code (2), index (1), 0x84 and four bytes.
constexpr std::size_t kAswRecordSize = 8;

}  // namespace

// Values up to 0x7F are their own single byte. Larger ones get a count byte, 0x80 plus the width,
// then the fewest bytes that hold them, high byte first: 0x80 becomes 81 80, and 0x1234 becomes 82
// 12 34.
std::string Ieee695Builder::Number(std::uint32_t value) {
  if (value <= 0x7F) return std::string(1, static_cast<char>(value));
  // The width test runs before the shift, so the loop stops at 4 and never shifts a 32-bit value
  // by 32, which is undefined.
  int width = 1;
  while (width < 4 && (value >> (8 * width)) != 0) ++width;
  return NumberOfWidth(value, width);
}

// Keeps leading zeros, unlike Number: value 0 at width 4 gives 84 00 00 00 00. The width must be 1
// to 4, since a wider one would shift by 32 bits or more.
std::string Ieee695Builder::NumberOfWidth(std::uint32_t value, int width) {
  std::string bytes(1, static_cast<char>(0x80 + width));
  for (int i = width - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The length prefix grows with the text: one byte up to 127, DE and one byte up to 255, then DF
// and two bytes, high byte first. A 200-byte name starts DE C8 and a 300-byte one DF 01 2C. Two
// bytes can hold lengths up to 65535.
std::string Ieee695Builder::Name(const std::string& text) {
  const std::size_t n = text.size();
  if (n <= 0x7F) return std::string(1, static_cast<char>(n)) + text;
  if (n <= 0xFF) return std::string("\xDE") + static_cast<char>(n) + text;
  return std::string("\xDF") + static_cast<char>(n >> 8) + static_cast<char>(n & 0xFF) + text;
}

std::string Ieee695Builder::Code(std::uint32_t code) {
  if (code <= 0xFF) return std::string(1, static_cast<char>(code));
  return std::string(1, static_cast<char>(code >> 8)) + static_cast<char>(code & 0xFF);
}

Ieee695Builder& Ieee695Builder::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

Ieee695Builder& Ieee695Builder::Byte(std::uint8_t byte) {
  bytes_ += static_cast<char>(byte);
  return *this;
}

Ieee695Builder& Ieee695Builder::Header(const std::string& processor, const std::string& module) {
  AppendCode(kMb).AppendName(processor).AppendName(module);
  AppendCode(kAd).Byte(8).Byte(3).Byte(0xCC);
  // Taken before the loop moves the end: skipping the first record's two code bytes and its index
  // lands on its 0x84 count byte.
  part_offset_at_ = size() + 3;
  // The zeros are written at full width to reserve room; the short form of 0 is a single byte and
  // could not be patched in place.
  for (int i = 0; i < 8; ++i) AppendCode(kAsw).Byte(static_cast<std::uint8_t>(i)).Raw(NumberOfWidth(0, 4));
  return *this;
}

// Drops the count byte from the new value and skips the one already in the image, so exactly four
// bytes are replaced and later positions do not move. For index 2 the write starts 2 * 8 + 1 = 17
// bytes past the saved position. The index must be 0 to 7.
Ieee695Builder& Ieee695Builder::SetPartOffset(int index, std::uint32_t offset) {
  const std::string value = NumberOfWidth(offset, 4).substr(1);
  bytes_.replace(part_offset_at_ + index * kAswRecordSize + 1, 4, value);
  return *this;
}

Ieee695Builder& Ieee695Builder::BlockStart(std::uint32_t code, const std::string& name) {
  return AppendCode(code).AppendNumber(0).AppendName(name);
}

Ieee695Builder& Ieee695Builder::DateFields(const Date& d) {
  // The braced list compiles only while all six members share one type. Fields vary in length: a
  // year of 2024 takes three bytes, 82 07 E8.
  for (std::uint32_t v : {d.year, d.month, d.day, d.hour, d.minute, d.second}) AppendNumber(v);
  return *this;
}

Ieee695Builder& Ieee695Builder::BeginTypes(const std::string& unit) { return BlockStart(0xF801, unit); }

Ieee695Builder& Ieee695Builder::TypeName(std::uint32_t nn, const std::string& name) {
  return AppendCode(kNn).AppendNumber(nn).AppendName(name);
}

// The fields must already be encoded, as they are appended raw. The nn here repeats the one in the
// preceding NN record, which is how the type gets its name.
Ieee695Builder& Ieee695Builder::Type(std::uint32_t ty, std::uint32_t nn, char letter,
                                     const std::string& fields) {
  AppendCode(kTy).AppendNumber(ty).Byte(0xCE).AppendNumber(nn);
  return Byte(static_cast<std::uint8_t>(letter)).Raw(fields);
}

// Typedef(0x20, 5, "T", 0x10) gives F0 05 01 54 for the name, then F2 20 CE 05 54 10 for the type.
Ieee695Builder& Ieee695Builder::Typedef(std::uint32_t ty, std::uint32_t nn,
                                        const std::string& name, std::uint32_t referenced) {
  return TypeName(nn, name).Type(ty, nn, 'T', Number(referenced));
}

Ieee695Builder& Ieee695Builder::Pointer(std::uint32_t ty, std::uint32_t nn,
                                        std::uint32_t referenced, bool wide) {
  return TypeName(nn, "").Type(ty, nn, wide ? 'P' : 'O', Number(referenced));
}

// The bound is written unchanged; nothing here subtracts one from an element count.
Ieee695Builder& Ieee695Builder::Array(std::uint32_t ty, std::uint32_t nn, std::uint32_t element,
                                      std::uint32_t high_bound) {
  return TypeName(nn, "").Type(ty, nn, 'Z', Number(element) + Number(high_bound));
}

Ieee695Builder& Ieee695Builder::BitField(std::uint32_t ty, std::uint32_t nn, std::uint32_t bits,
                                         std::uint32_t base) {
  // The zero byte is built by count, because a "\0" literal would convert to an empty string and
  // lose the field.
  return TypeName(nn, "").Type(ty, nn, 'g', std::string(1, '\0') + Number(bits) + Number(base));
}

// No member count is written; the list simply runs until the next record. A union has the same
// layout and differs in its letter alone.
Ieee695Builder& Ieee695Builder::Struct(std::uint32_t ty, std::uint32_t nn, const std::string& name,
                                       std::uint32_t size, const std::vector<Member>& members,
                                       bool is_union) {
  std::string fields = Number(size);
  for (const Member& m : members) fields += Name(m.name) + Number(m.type) + Number(m.value);
  return TypeName(nn, name).Type(ty, nn, is_union ? 'U' : 'S', fields);
}

// Uses just the name and value of each enumerator; the type in Member is ignored.
Ieee695Builder& Ieee695Builder::Enum(std::uint32_t ty, std::uint32_t nn, const std::string& name,
                                     const std::vector<Member>& enumerators) {
  std::string fields;
  for (const Member& m : enumerators) fields += Name(m.name) + Number(m.value);
  return TypeName(nn, name).Type(ty, nn, 'N', fields);
}

// A negative count means the number of arguments given; any other count is written as it is, even
// if it disagrees with the list. Result 0x10 with arguments 0x11 and 0x12 gives 00 00 00 10 02 11
// 12 00.
Ieee695Builder& Ieee695Builder::Function(std::uint32_t ty, std::uint32_t nn, std::uint32_t result,
                                         const std::vector<std::uint32_t>& arguments, int count) {
  std::string fields(3, '\0');
  fields += Number(result);
  fields += Number(count < 0 ? static_cast<std::uint32_t>(arguments.size())
                             : static_cast<std::uint32_t>(count));
  for (std::uint32_t a : arguments) fields += Number(a);
  fields += '\0';
  return TypeName(nn, "").Type(ty, nn, 'x', fields);
}

Ieee695Builder& Ieee695Builder::Void(std::uint32_t ty, std::uint32_t nn) {
  return TypeName(nn, "").Type(ty, nn, 'v', "");
}

Ieee695Builder& Ieee695Builder::BeginModule(const std::string& name) { return BlockStart(0xF803, name); }

// The stack, type and start numbers are written in that order, which is not the parameter order.
Ieee695Builder& Ieee695Builder::BeginFunction(const std::string& name, std::uint32_t type,
                                              std::uint32_t start, std::uint32_t stack) {
  return BlockStart(0xF804, name).AppendNumber(stack).AppendNumber(type).AppendNumber(start);
}

Ieee695Builder& Ieee695Builder::BeginLocalBlock(const std::string& name, std::uint32_t type,
                                                std::uint32_t start) {
  return BlockStart(0xF806, name).AppendNumber(0).AppendNumber(type).AppendNumber(start);
}

// The end number follows the BE code, so it lies after the block's closing code; End alone writes
// no number.
Ieee695Builder& Ieee695Builder::EndFunction(std::uint32_t end) { return End().AppendNumber(end); }

Ieee695Builder& Ieee695Builder::End() { return AppendCode(kBe); }

Ieee695Builder& Ieee695Builder::Attribute(std::uint32_t nn, std::uint32_t type,
                                          std::uint8_t attribute) {
  return AppendCode(kAtn).AppendNumber(nn).AppendNumber(type).Byte(attribute);
}

// The attribute byte comes last, so callers can continue the same ATN record by appending further
// fields straight away.
Ieee695Builder& Ieee695Builder::Variable(std::uint32_t nn, const std::string& name,
                                         std::uint32_t type, std::uint8_t attribute) {
  return AppendCode(kNn).AppendNumber(nn).AppendName(name).Attribute(nn, type, attribute);
}

// A negative offset is passed as its unsigned 32-bit form: -4 becomes 84 FF FF FF FC.
Ieee695Builder& Ieee695Builder::Auto(std::uint32_t nn, const std::string& name, std::uint32_t type,
                                     std::uint32_t stack_offset) {
  return Variable(nn, name, type, 1).AppendNumber(stack_offset);
}

Ieee695Builder& Ieee695Builder::Register(std::uint32_t nn, const std::string& name,
                                         std::uint32_t type, std::uint32_t reg) {
  return Variable(nn, name, type, 2).AppendNumber(reg);
}

// The address goes into a separate ASN record that repeats nn. Global does the same with attribute
// 8, while the extern forms write no address.
Ieee695Builder& Ieee695Builder::Static(std::uint32_t nn, const std::string& name,
                                       std::uint32_t type, std::uint32_t address) {
  return Variable(nn, name, type, 3).AppendCode(kAsn).AppendNumber(nn).AppendNumber(address);
}

Ieee695Builder& Ieee695Builder::Global(std::uint32_t nn, const std::string& name,
                                       std::uint32_t type, std::uint32_t address) {
  return Variable(nn, name, type, 8).AppendCode(kAsn).AppendNumber(nn).AppendNumber(address);
}

Ieee695Builder& Ieee695Builder::ExternFunction(std::uint32_t nn, const std::string& name,
                                               std::uint32_t type) {
  return Variable(nn, name, type, 4);
}

Ieee695Builder& Ieee695Builder::ExternVariable(std::uint32_t nn, const std::string& name,
                                               std::uint32_t type) {
  return Variable(nn, name, type, 5);
}

Ieee695Builder& Ieee695Builder::Label(std::uint32_t nn, const std::string& name,
                                      std::uint32_t type, std::uint8_t flag,
                                      std::uint32_t address) {
  // These two fields still belong to the ATN record, so they must precede the ASN code.
  Variable(nn, name, type, 19).AppendNumber(0).Byte(flag);
  return AppendCode(kAsn).AppendNumber(nn).AppendNumber(address);
}

// As the compilers write it: ATN, three bytes, 4; ASN with two numbers; two
// ASN with a number and a byte; ATN with a number, two bytes and the version.
Ieee695Builder& Ieee695Builder::ToolVersion(std::uint32_t nn, const std::string& version) {
  AppendCode(kNn).AppendNumber(nn).AppendName("");
  AppendCode(kAtn).AppendNumber(nn).Byte(0).Byte(0x40).Byte(0x32).Byte(4);
  AppendCode(kAsn).AppendNumber(nn).AppendNumber(1);
  AppendCode(kAsn).AppendNumber(nn).Byte(7);
  AppendCode(kAsn).AppendNumber(nn).Byte(3);
  AppendCode(kAtn).AppendNumber(nn).Byte(0).Byte(0x41);
  return AppendName(version);
}

Ieee695Builder& Ieee695Builder::ToolRecord(std::uint32_t nn, std::uint8_t attribute) {
  AppendCode(kNn).AppendNumber(nn).AppendName("");
  AppendCode(kAtn).AppendNumber(nn).Byte(0).Byte(0x40).Byte(0x32).Byte(attribute);
  AppendCode(kAsn).AppendNumber(nn).Byte(1);
  return AppendCode(kAsn).AppendNumber(nn).AppendNumber(2);
}

Ieee695Builder& Ieee695Builder::BeginLines(const std::string& source, const Date& date) {
  return BlockStart(0xF805, source).DateFields(date);
}

Ieee695Builder& Ieee695Builder::LineName(std::uint32_t nn) {
  return AppendCode(kNn).AppendNumber(nn).AppendName("");
}

// Shares its nn with the LineName record before it and the LineAddress record after it.
Ieee695Builder& Ieee695Builder::LineNumber(std::uint32_t nn, std::uint32_t line) {
  return AppendCode(kAtn).AppendNumber(nn).Byte(0).Byte(7).AppendNumber(line).Byte(0);
}

Ieee695Builder& Ieee695Builder::LineAddress(std::uint32_t nn, std::uint32_t address) {
  return AppendCode(kAsn).AppendNumber(nn).AppendNumber(address);
}

Ieee695Builder& Ieee695Builder::BeginCompiler(const std::string& unit, const std::string& tool,
                                              const Date& date) {
  return BlockStart(0xF80A, unit).Byte(0).AppendNumber(2).AppendName(tool).DateFields(date);
}

// Writes a complete block, including its end, so the caller must not add another End.
Ieee695Builder& Ieee695Builder::Section(std::uint32_t type, std::uint32_t index,
                                        std::uint32_t address, std::uint32_t last) {
  BlockStart(0xF80B, "").AppendNumber(type).AppendNumber(index).AppendNumber(address);
  // 0x90 goes out as a raw byte; encoded as a number it would become 81 90.
  return Byte(0x90).AppendNumber(last).End().AppendNumber(0);
}

// The number in the method name is the low byte of the block code in decimal: 0x4E is 78. The same
// holds for the two methods below.
Ieee695Builder& Ieee695Builder::BeginBb78(const std::string& unit, const Date& date) {
  return BlockStart(0xF84E, unit).DateFields(date);
}

Ieee695Builder& Ieee695Builder::BeginBb79(const std::string& name) { return BlockStart(0xF84F, name); }

Ieee695Builder& Ieee695Builder::BeginBb2(const std::string& name) { return BlockStart(0xF802, name); }

}  // namespace quenmar::testing
