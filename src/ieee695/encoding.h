#pragma once
#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "common/fixed_text.h"

namespace quenmar::ieee695 {

/// A name as the converter keeps it: at most 255 characters.
using IeeeName = FixedText<256>;

/// A reading position in an IEEE-695 image. Every read goes through the
/// image's ByteReader and is checked against its end: a read that would reach
/// past it reads nothing, leaves the position where it was and marks the
/// cursor ended, and every later read yields 0 or the empty name. A cursor
/// is a small value: a pass that reads a block twice copies it.
class Cursor {
 public:
  Cursor(const ByteReader& reader, std::size_t position)
      : reader_(&reader), position_(position), ended_(!reader.Contains(position, 0)) {}

  std::size_t position() const { return position_; }
  /// True once a read reached past the end of the image (or Stop was called).
  bool ended() const { return ended_; }
  /// Ends the reading as the end of the image would.
  void Stop() { ended_ = true; }

  /// One raw byte; 0 at the end.
  std::uint8_t Byte();
  /// Passes over `count` raw bytes; ends the cursor when they are not all there.
  void Skip(std::size_t count);
  /// The next byte without consuming it, or -1 at the end (which ends the cursor).
  int PeekByte();
  /// Copies `count` bytes (at most `dest`'s capacity kept) and moves past all of them.
  void Take(std::size_t count, IeeeName& dest);

 private:
  bool Has(std::size_t count);

  const ByteReader* reader_;
  std::size_t position_;
  bool ended_;
};

/// One record code: one byte, or two when the first is 0xE2, 0xF1 or 0xF8
/// (see RecordCode). kCodeNone at the end of the data.
std::uint32_t ReadRecordCode(Cursor& cursor);

/// A number: 0x00-0x7F stand for themselves, 0x80 is 0, 0x81-0x84 are
/// followed by 1-4 big-endian bytes. Any other first byte is a form this
/// reader does not take: it is consumed alone (with the byte after it when it
/// begins a two-byte record code) and reads as 0.
std::uint32_t ReadNumber(Cursor& cursor);

/// A name: a length (0x00-0x7F itself, 0xDE one byte, 0xDF two bytes) and that
/// many characters; 255 are kept, the position moves past all. A name whose
/// first byte is 0x80-0x84 is passed over like a number of that form; any other
/// first byte is consumed like an unknown number. Both read as the empty name.
void ReadName(Cursor& cursor, IeeeName& name);
IeeeName ReadName(Cursor& cursor);

}  // namespace quenmar::ieee695
