/*
 * Encodes DWARF location expressions, the location lists that hold them, and the address table
 * that indexed entries refer to. Calls append bytes in order and return the builder, so the order
 * of calls is the order in the section. A finished expression is passed to a list builder as plain
 * bytes, which puts a length in front of it. The two DWARF 5 section builders start with a header
 * whose length stays 0 until bytes() fills it in on a copy.
 */
#include "support/dwarf_loc_builder.h"

namespace quenmar::testing {

LocationExpr& LocationExpr::Addr(std::uint32_t address, unsigned size) {
  writer_.U8(0x03);
  if (size == 2) writer_.U16(address);
  else writer_.U32(address);
  return *this;
}

LocationExpr& LocationExpr::Breg(unsigned n, std::int32_t offset) {
  // The register number is part of the opcode, so n has to stay within 0 to 31: 32 would give
  // 0x90, the code Regx() writes. Breg(1, -4) becomes 71 7C.
  writer_.U8(0x70 + n).SLEB(offset);
  return *this;
}

LocationExpr& LocationExpr::Regx(std::uint32_t reg) {
  writer_.U8(0x90).ULEB(reg);
  return *this;
}

LocationExpr& LocationExpr::Fbreg(std::int32_t offset) {
  writer_.U8(0x91).SLEB(offset);
  return *this;
}

LocationExpr& LocationExpr::Bregx(std::uint32_t reg, std::int32_t offset) {
  writer_.U8(0x92).ULEB(reg).SLEB(offset);
  return *this;
}

LocationExpr& LocationExpr::Piece(std::uint32_t size) {
  writer_.U8(0x93).ULEB(size);
  return *this;
}

LocationExpr& LocationExpr::Const4u(std::uint32_t value) {
  writer_.U8(0x0C).U32(value);
  return *this;
}

LocationExpr& LocationExpr::Const4s(std::int32_t value) {
  // A fixed four-byte field in the writer's byte order, not LEB128; -1 becomes FF FF FF FF.
  writer_.U8(0x0D).U32(static_cast<std::uint32_t>(value));
  return *this;
}

LocationExpr& LocationExpr::Addrx(std::uint32_t index, std::uint8_t code) {
  writer_.U8(code).ULEB(index);
  return *this;
}

void LocListBuilder::Address(std::uint32_t value) {
  if (address_size_ == 2) writer_.U16(value);
  else writer_.U32(value);
}

LocListBuilder& LocListBuilder::Entry(std::uint32_t begin, std::uint32_t end,
                                      const std::vector<std::uint8_t>& expression) {
  return Entry(begin, end, expression, static_cast<std::uint32_t>(expression.size()));
}

LocListBuilder& LocListBuilder::Entry(std::uint32_t begin, std::uint32_t end,
                                      const std::vector<std::uint8_t>& expression,
                                      std::uint32_t length) {
  Address(begin);
  Address(end);
  // A one-byte field keeps the low eight bits, so a length of 300 is written as 44. The expression
  // is copied whole whatever length was declared.
  if (length_size_ == 1) writer_.U8(length);
  else writer_.U16(length);
  writer_.Bytes(expression);
  return *this;
}

LocListBuilder& LocListBuilder::End() {
  // The end entry is just two zero addresses, so an Entry() from 0 to 0 begins with the same
  // bytes.
  Address(0);
  Address(0);
  return *this;
}

LocListBuilder& LocListBuilder::BaseAddress(std::uint32_t base) {
  // The marker must be all ones at the address width in use, so two-byte addresses need 0xFFFF.
  Address(address_size_ == 2 ? 0xFFFF : 0xFFFFFFFF);
  Address(base);
  return *this;
}

namespace {

// The unit length of a DWARF 5 section header counts what follows it.
std::vector<std::uint8_t> WithUnitLength(const ByteWriter& writer) {
  // Works on a copy, so a builder can go on growing after bytes() was called. The writer must
  // begin with a four-byte length field, which is not counted itself: a bare 8-byte .debug_addr
  // header gets 4.
  ByteWriter out(writer.big_endian());
  out.Bytes(writer.bytes());
  out.PatchU32(0, static_cast<std::uint32_t>(writer.size() - 4));
  return out.bytes();
}

}  // namespace

LocListsBuilder::LocListsBuilder(bool big_endian, unsigned address_size)
    : writer_(big_endian), address_size_(address_size) {
  // The header takes 4 + 2 + 1 + 1 + 4 = 12 bytes, so the first list starts at offset 12.
  writer_.U32(0).U16(5).U8(address_size).U8(0).U32(0);
}

void LocListsBuilder::Address(std::uint32_t value) {
  if (address_size_ == 2) writer_.U16(value);
  else writer_.U32(value);
}

void LocListsBuilder::Expression(const std::vector<std::uint8_t>& expression) {
  writer_.ULEB(static_cast<std::uint32_t>(expression.size())).Bytes(expression);
}

LocListsBuilder& LocListsBuilder::BaseAddressx(std::uint32_t index) {
  writer_.U8(0x01).ULEB(index);
  return *this;
}

LocListsBuilder& LocListsBuilder::StartxEndx(std::uint32_t begin_index, std::uint32_t end_index,
                                             const std::vector<std::uint8_t>& expression) {
  writer_.U8(0x02).ULEB(begin_index).ULEB(end_index);
  Expression(expression);
  return *this;
}

LocListsBuilder& LocListsBuilder::StartxLength(std::uint32_t begin_index, std::uint32_t length,
                                               const std::vector<std::uint8_t>& expression) {
  writer_.U8(0x03).ULEB(begin_index).ULEB(length);
  Expression(expression);
  return *this;
}

LocListsBuilder& LocListsBuilder::OffsetPair(std::uint32_t begin, std::uint32_t end,
                                             const std::vector<std::uint8_t>& expression) {
  // Both values are offsets from the current base address, written as ULEB128, so the address size
  // plays no part.
  writer_.U8(0x04).ULEB(begin).ULEB(end);
  Expression(expression);
  return *this;
}

LocListsBuilder& LocListsBuilder::DefaultLocation(const std::vector<std::uint8_t>& expression) {
  writer_.U8(0x05);
  Expression(expression);
  return *this;
}

LocListsBuilder& LocListsBuilder::BaseAddress(std::uint32_t base) {
  writer_.U8(0x06);
  Address(base);
  return *this;
}

LocListsBuilder& LocListsBuilder::StartEnd(std::uint32_t begin, std::uint32_t end,
                                           const std::vector<std::uint8_t>& expression) {
  writer_.U8(0x07);
  Address(begin);
  Address(end);
  Expression(expression);
  return *this;
}

LocListsBuilder& LocListsBuilder::StartLength(std::uint32_t begin, std::uint32_t length,
                                              const std::vector<std::uint8_t>& expression) {
  writer_.U8(0x08);
  Address(begin);
  // Unlike the start address, the length is a ULEB128 of varying width.
  writer_.ULEB(length);
  Expression(expression);
  return *this;
}

LocListsBuilder& LocListsBuilder::ViewPair(std::uint32_t begin_view, std::uint32_t end_view) {
  writer_.U8(0x09).ULEB(begin_view).ULEB(end_view);
  return *this;
}

std::vector<std::uint8_t> LocListsBuilder::bytes() const { return WithUnitLength(writer_); }

DebugAddrBuilder::DebugAddrBuilder(bool big_endian, unsigned address_size)
    : writer_(big_endian), address_size_(address_size) {
  // These fields add up to 4 + 2 + 1 + 1 = 8, which kBase must match. With four-byte addresses,
  // entry 3 lies at 8 + 3 * 4 = 20.
  writer_.U32(0).U16(5).U8(address_size).U8(0);
}

DebugAddrBuilder& DebugAddrBuilder::Address(std::uint32_t value) {
  if (address_size_ == 2) writer_.U16(value);
  else writer_.U32(value);
  return *this;
}

std::vector<std::uint8_t> DebugAddrBuilder::bytes() const { return WithUnitLength(writer_); }

}  // namespace quenmar::testing
