#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/elf_builder.h"

namespace quenmar::testing {

/// A DWARF location expression (DW_OP operations) in a file's byte order,
/// for DW_AT_location blocks and location-list entries.
class LocationExpr {
 public:
  explicit LocationExpr(bool big_endian = true) : writer_(big_endian) {}
  /// A bare code byte (operations without operands, or unknown codes).
  LocationExpr& Op(std::uint8_t code) { writer_.U8(code); return *this; }
  /// DW_OP_addr with an address of `size` bytes (2 or 4).
  LocationExpr& Addr(std::uint32_t address, unsigned size = 4);
  LocationExpr& Reg(unsigned n) { return Op(static_cast<std::uint8_t>(0x50 + n)); }
  LocationExpr& Breg(unsigned n, std::int32_t offset);
  LocationExpr& Regx(std::uint32_t reg);
  LocationExpr& Fbreg(std::int32_t offset);
  LocationExpr& Bregx(std::uint32_t reg, std::int32_t offset);
  LocationExpr& Piece(std::uint32_t size);
  LocationExpr& Const4u(std::uint32_t value);
  LocationExpr& Const4s(std::int32_t value);
  const std::vector<std::uint8_t>& bytes() const { return writer_.bytes(); }

 private:
  ByteWriter writer_;
};

/// A .debug_loc section: lists of (begin, end, expression) entries, each list
/// closed by an end entry. Addresses take `address_size` bytes (2 or 4);
/// expression lengths take `length_size` bytes (1 or 2).
class LocListBuilder {
 public:
  LocListBuilder(bool big_endian, unsigned address_size = 4, unsigned length_size = 2)
      : writer_(big_endian), address_size_(address_size), length_size_(length_size) {}
  /// An entry whose length is the expression's size.
  LocListBuilder& Entry(std::uint32_t begin, std::uint32_t end,
                        const std::vector<std::uint8_t>& expression);
  /// An entry with a declared length that need not match the expression.
  LocListBuilder& Entry(std::uint32_t begin, std::uint32_t end,
                        const std::vector<std::uint8_t>& expression, std::uint32_t length);
  LocListBuilder& End();
  /// The offset the next list will start at.
  std::size_t size() const { return writer_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return writer_.bytes(); }

 private:
  void Address(std::uint32_t value);

  ByteWriter writer_;
  unsigned address_size_;
  unsigned length_size_;
};

}  // namespace quenmar::testing
