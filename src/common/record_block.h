#pragma once
// The lines of a record block of the viewer's symbol and member files: the
// ": index" line, the "+ <field>[<value>]" lines and the closing "=". Every
// converter that writes symbol records writes them through this one writer,
// so that the viewer reads the same syntax whatever the input format.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/crlf_text.h"
#include "common/symbol_codes.h"

namespace quenmar {

/// The size fields of a record: a bit field shows its bit position and
/// width, any other record its element and total sizes; a structure adds its
/// length.
struct RecordSizes {
  std::uint32_t kind = 0;
  std::uint32_t bit_off = 0;
  std::uint32_t bit_size = 0;
  std::int32_t one_byte = 0;
  std::int32_t total_byte = 0;
  std::uint32_t struct_len = 0;
};

/// The register fields of a record that lives in a register or a frame.
struct RecordRegister {
  std::string_view regn;
  std::uint32_t regcode = 0;
  std::int32_t regop1 = 0;
  std::int32_t regop2 = 0;
};

/// The size fields of a converter's record, whose fields bear the viewer's
/// names.
template <class Record>
RecordSizes SizesOf(const Record& r) {
  return {r.kind, r.bit_off, r.bit_size, r.one_byte, r.total_byte, r.struct_len};
}

/// The register fields of a converter's record, whose fields bear the
/// viewer's names.
template <class Record>
RecordRegister RegisterOf(const Record& r) {
  return {r.regn.view(), r.regcode, r.regop1, r.regop2};
}

/// Where the digits of a decimal field stand in the block, so that a value
/// known only later can be written over them.
struct DigitSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// Writes the lines of one record block into `Lines`: a CrLfText block, or
/// any line collector with the same appenders (Plain, Text, Char, Hex,
/// Signed, EndLine). A field's line start ("+ <field>[") is taken as a
/// literal, so that its length is known where it is written: the symbol
/// file of a large input holds millions of these lines.
template <class Lines = CrLfText>
class RecordBlockWriter {
 public:
  template <std::size_t N>
  using FieldStart = const char (&)[N];

  explicit RecordBlockWriter(Lines& lines) : lines_(lines) {}

  /// ": index[%d]"
  void Index(int index) { lines_.Plain(": index[").Signed(index).Char(']').EndLine(); }

  /// "+ <field>[0x%X]"
  template <std::size_t N>
  void Hex(FieldStart<N> start, std::uint32_t value) {
    Start(start).Plain("0x").Hex(value);
    End();
  }

  /// "+ <field>[%d]"
  template <std::size_t N>
  void Decimal(FieldStart<N> start, std::int32_t value) {
    Start(start).Signed(value);
    End();
  }

  /// "+ <field>[%s]": a text field shows its characters before a zero byte,
  /// as C text does.
  template <std::size_t N>
  void Text(FieldStart<N> start, std::string_view text) {
    Start(start).Text(text.substr(0, text.find('\0')));
    End();
  }

  /// "+ <field>[%s]" of fixed words of the viewer, which hold no zero byte
  /// and no line end.
  template <std::size_t N>
  void Words(FieldStart<N> start, std::string_view words) {
    Start(start).Plain(words);
    End();
  }

  /// "+ <field>[%d]", returning where its digits stand (a CrLfText block only).
  template <std::size_t N>
  DigitSpan DecimalAt(FieldStart<N> start, std::int32_t value) {
    DigitSpan digits;
    Start(start);
    digits.begin = lines_.view().size();
    lines_.Signed(value);
    digits.end = lines_.view().size();
    End();
    return digits;
  }

  /// "+ ele[%d %d %d %d %d %d %d]": the dimension count, then every
  /// dimension slot, used or not.
  void Elements(const ArrayDimensions& ele) {
    Start("+ ele[").Signed(ele[0]);
    for (std::size_t i = 1; i < ele.size(); ++i) lines_.Char(' ').Signed(ele[i]);
    End();
  }

  /// The size lines: "bit_off" and "bit_size" of a bit field, otherwise
  /// "one_byte" and "total_byte"; then "struct_len" of a structure.
  void Sizes(const RecordSizes& sizes) {
    if ((sizes.kind & kKindBit) != 0) {
      Hex("+ bit_off[", sizes.bit_off);
      Hex("+ bit_size[", sizes.bit_size);
    } else {
      Decimal("+ one_byte[", sizes.one_byte);
      Decimal("+ total_byte[", sizes.total_byte);
    }
    if ((sizes.kind & kKindStruct) != 0) {
      Decimal("+ struct_len[", static_cast<std::int32_t>(sizes.struct_len));
    }
  }

  /// "regn", "regcode", "regop1" and "regop2"; the location rows that follow
  /// them differ by input format and are written by the converter.
  void Register(const RecordRegister& reg) {
    Text("+ regn[", reg.regn);
    Hex("+ regcode[", reg.regcode);
    Decimal("+ regop1[", reg.regop1);
    Decimal("+ regop2[", reg.regop2);
  }

  /// "=": the end of the record.
  void Close() { lines_.Plain("=").EndLine(); }

  /// The lines themselves, for the rows a converter writes on its own.
  Lines& lines() { return lines_; }

 private:
  template <std::size_t N>
  Lines& Start(FieldStart<N> start) {
    return lines_.Plain({start, N - 1});
  }
  void End() { lines_.Char(']').EndLine(); }

  Lines& lines_;
};

}  // namespace quenmar
