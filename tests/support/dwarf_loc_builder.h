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
  /// DW_OP_addrx (or another operation with one ULEB128 operand, such as
  /// DW_OP_constx and DW_OP_GNU_addr_index) with its index.
  LocationExpr& Addrx(std::uint32_t index, std::uint8_t code = 0xA1);
  /// Operands written one by one, for operations without a helper.
  LocationExpr& Uleb(std::uint32_t value) { writer_.ULEB(value); return *this; }
  LocationExpr& Sleb(std::int32_t value) { writer_.SLEB(value); return *this; }
  LocationExpr& Bytes(const std::vector<std::uint8_t>& bytes) {
    writer_.Bytes(bytes);
    return *this;
  }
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
  /// A base-address selection entry: a begin address of all ones, then the
  /// new base.
  LocListBuilder& BaseAddress(std::uint32_t base);
  /// Bytes as they are, for lists cut short or spoilt.
  LocListBuilder& Raw(const std::vector<std::uint8_t>& bytes) {
    writer_.Bytes(bytes);
    return *this;
  }
  /// The offset the next list will start at.
  std::size_t size() const { return writer_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return writer_.bytes(); }

 private:
  void Address(std::uint32_t value);

  ByteWriter writer_;
  unsigned address_size_;
  unsigned length_size_;
};

/// A DWARF 5 .debug_loclists section: the header (unit length patched by
/// bytes(), version 5, address size, no offset table), then lists of
/// DW_LLE entries with ULEB128 expression lengths. List offsets count from
/// the section start, so size() before a list is the list's offset.
class LocListsBuilder {
 public:
  LocListsBuilder(bool big_endian, unsigned address_size = 4);
  LocListsBuilder& EndOfList() { writer_.U8(0x00); return *this; }
  LocListsBuilder& BaseAddressx(std::uint32_t index);
  LocListsBuilder& StartxEndx(std::uint32_t begin_index, std::uint32_t end_index,
                              const std::vector<std::uint8_t>& expression);
  LocListsBuilder& StartxLength(std::uint32_t begin_index, std::uint32_t length,
                                const std::vector<std::uint8_t>& expression);
  LocListsBuilder& OffsetPair(std::uint32_t begin, std::uint32_t end,
                              const std::vector<std::uint8_t>& expression);
  LocListsBuilder& DefaultLocation(const std::vector<std::uint8_t>& expression);
  LocListsBuilder& BaseAddress(std::uint32_t base);
  LocListsBuilder& StartEnd(std::uint32_t begin, std::uint32_t end,
                            const std::vector<std::uint8_t>& expression);
  LocListsBuilder& StartLength(std::uint32_t begin, std::uint32_t length,
                               const std::vector<std::uint8_t>& expression);
  /// GCC's DW_LLE_GNU_view_pair: two view numbers, no expression.
  LocListsBuilder& ViewPair(std::uint32_t begin_view, std::uint32_t end_view);
  /// Bytes as they are (an unknown entry kind, a spoilt length).
  LocListsBuilder& Raw(const std::vector<std::uint8_t>& bytes) {
    writer_.Bytes(bytes);
    return *this;
  }
  std::size_t size() const { return writer_.size(); }
  std::vector<std::uint8_t> bytes() const;

 private:
  void Address(std::uint32_t value);
  void Expression(const std::vector<std::uint8_t>& expression);

  ByteWriter writer_;
  unsigned address_size_;
};

/// A DWARF 5 .debug_addr section: its 8-byte header, then the addresses.
/// Entry 0 lies at kBase, the unit's DW_AT_addr_base.
class DebugAddrBuilder {
 public:
  static constexpr std::uint32_t kBase = 8;
  DebugAddrBuilder(bool big_endian, unsigned address_size = 4);
  DebugAddrBuilder& Address(std::uint32_t value);
  std::vector<std::uint8_t> bytes() const;

 private:
  ByteWriter writer_;
  unsigned address_size_;
};

}  // namespace quenmar::testing
