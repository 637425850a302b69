#include "support/dwarf_loc_builder.h"

namespace quenmar::testing {

LocationExpr& LocationExpr::Addr(std::uint32_t address, unsigned size) {
  writer_.U8(0x03);
  if (size == 2) writer_.U16(address);
  else writer_.U32(address);
  return *this;
}

LocationExpr& LocationExpr::Breg(unsigned n, std::int32_t offset) {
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
  writer_.U8(0x0D).U32(static_cast<std::uint32_t>(value));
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
  if (length_size_ == 1) writer_.U8(length);
  else writer_.U16(length);
  writer_.Bytes(expression);
  return *this;
}

LocListBuilder& LocListBuilder::End() {
  Address(0);
  Address(0);
  return *this;
}

}  // namespace quenmar::testing
