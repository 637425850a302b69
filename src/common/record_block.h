#pragma once
// The lines of a record block of the viewer's symbol and member files: the
// ": index" line, the "+ <field>[<value>]" lines and the closing "=". Every
// converter that writes symbol records writes them through this one writer,
// so that the viewer reads the same syntax whatever the input format.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace record_block_detail {

// The pieces of a field line written through a cursor, for a block that has
// room for the whole line (CrLfText::HasRoom).
inline char* PutPlain(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());  // a view may be null
  return out + text.size();
}
inline char* PutSigned(char* out, std::int32_t value) {
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;  // INT32_MIN too, in unsigned arithmetic
  }
  return PutDecimal(out, magnitude);
}
// Each line feed of the text becomes CR LF, as CrLfText::Text stores it.
inline char* PutText(char* out, std::string_view text, bool holds_line_feed) {
  if (!holds_line_feed) return PutPlain(out, text);
  for (const char c : text) {
    if (c == '\n') *out++ = '\r';
    *out++ = c;
  }
  return out;
}
inline char* PutLineEnd(char* out) {
  out[0] = ']';
  out[1] = '\r';
  out[2] = '\n';
  return out + 3;
}

// The characters of `text` before its first zero byte, and whether they
// hold a line feed, in one pass.
struct ShownText {
  std::string_view text;
  bool holds_line_feed = false;
};
inline ShownText ShownPart(std::string_view text) {
  ShownText shown;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] == '\n') shown.holds_line_feed = true;
  }
  shown.text = text.substr(0, i);
  return shown;
}

inline constexpr std::size_t kLineEndBytes = 3;   // "]" CR LF
inline constexpr std::size_t kHexBytes = 10;      // "0x" and eight digits
inline constexpr std::size_t kSignedBytes = 11;   // "-2147483648"

}  // namespace record_block_detail

/// Writes the lines of one record block into `Lines`: a CrLfText block, or
/// any line collector with the same appenders (Plain, Text, Char, Hex,
/// Signed, EndLine). A field's line start ("+ <field>[") is taken as a
/// literal, so that its length is known where it is written: the symbol
/// file of a large input holds millions of these lines.
///
/// Into a block that offers a cursor (CrLfText) a line that surely fits is
/// written through it in one go, with one room check for the line; a line
/// that might not fit is written piece by piece by the appenders, which cut
/// it as they do for every other collector. Both write the same bytes
/// (docs/architecture.md, "Record lines through a cursor").
template <class Lines = CrLfText>
class RecordBlockWriter {
 public:
  template <std::size_t N>
  using FieldStart = const char (&)[N];

  explicit RecordBlockWriter(Lines& lines) : lines_(lines) {}

  /// ": index[%d]"
  void Index(int index) {
    if constexpr (kHasCursor) {
      if (lines_.HasRoom(sizeof(": index[") - 1 + record_block_detail::kSignedBytes + record_block_detail::kLineEndBytes)) {
        char* out = record_block_detail::PutPlain(lines_.cursor(), ": index[");
        lines_.SetEnd(record_block_detail::PutLineEnd(record_block_detail::PutSigned(out, index)));
        return;
      }
    }
    lines_.Plain(": index[").Signed(index).Char(']').EndLine();
  }

  /// "+ <field>[0x%X]"
  template <std::size_t N>
  void Hex(FieldStart<N> start, std::uint32_t value) {
    if constexpr (kHasCursor) {
      if (lines_.HasRoom(N - 1 + record_block_detail::kHexBytes + record_block_detail::kLineEndBytes)) {
        char* out = PutStart(start);
        *out++ = '0';
        *out++ = 'x';
        lines_.SetEnd(record_block_detail::PutLineEnd(PutHex(out, value, 1)));
        return;
      }
    }
    Start(start).Plain("0x").Hex(value);
    End();
  }

  /// "+ <field>[%d]"
  template <std::size_t N>
  void Decimal(FieldStart<N> start, std::int32_t value) {
    if constexpr (kHasCursor) {
      if (lines_.HasRoom(N - 1 + record_block_detail::kSignedBytes + record_block_detail::kLineEndBytes)) {
        lines_.SetEnd(record_block_detail::PutLineEnd(record_block_detail::PutSigned(PutStart(start), value)));
        return;
      }
    }
    Start(start).Signed(value);
    End();
  }

  /// "+ <field>[%s]": a text field shows its characters before a zero byte,
  /// as C text does.
  template <std::size_t N>
  void Text(FieldStart<N> start, std::string_view text) {
    const record_block_detail::ShownText shown = record_block_detail::ShownPart(text);
    if constexpr (kHasCursor) {
      // Each character takes at most two bytes (a line feed becomes CR LF),
      // and the text is cut only where it would take more than half the room.
      if (lines_.HasRoom(N - 1 + 2 * shown.text.size() + record_block_detail::kLineEndBytes)) {
        char* out = record_block_detail::PutText(PutStart(start), shown.text, shown.holds_line_feed);
        lines_.SetEnd(record_block_detail::PutLineEnd(out));
        return;
      }
    }
    Start(start).Text(shown.text);
    End();
  }

  /// "+ <field>[%s]" of fixed words of the viewer, which hold no zero byte
  /// and no line end.
  template <std::size_t N>
  void Words(FieldStart<N> start, std::string_view words) {
    if constexpr (kHasCursor) {
      if (lines_.HasRoom(N - 1 + words.size() + record_block_detail::kLineEndBytes)) {
        lines_.SetEnd(record_block_detail::PutLineEnd(record_block_detail::PutPlain(PutStart(start), words)));
        return;
      }
    }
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
    if constexpr (kHasCursor) {
      if (lines_.HasRoom(sizeof("+ ele[") - 1 + ele.size() * (1 + record_block_detail::kSignedBytes) +
                         record_block_detail::kLineEndBytes)) {
        char* out = record_block_detail::PutSigned(PutStart("+ ele["), ele[0]);
        for (std::size_t i = 1; i < ele.size(); ++i) {
          *out++ = ' ';
          out = record_block_detail::PutSigned(out, ele[i]);
        }
        lines_.SetEnd(record_block_detail::PutLineEnd(out));
        return;
      }
    }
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
  static constexpr bool kHasCursor = requires(Lines& lines) { lines.cursor(); };

  template <std::size_t N>
  Lines& Start(FieldStart<N> start) {
    return lines_.Plain({start, N - 1});
  }
  // The line start through the cursor; the caller has checked the room.
  template <std::size_t N>
  char* PutStart(FieldStart<N> start) {
    return record_block_detail::PutPlain(lines_.cursor(), {start, N - 1});
  }
  void End() { lines_.Char(']').EndLine(); }

  Lines& lines_;
};

}  // namespace quenmar
