/*
 * Decodes the basic items of an IEEE-695 image: record codes, numbers and names. The first byte
 * selects the form, and the reads go through Cursor, whose bounds check sets a lasting ended
 * state. Because reads past the end yield 0 or an empty name, callers can decode several fields
 * and test ended() once afterwards.
 */
#include "ieee695/encoding.h"

#include <algorithm>

#include "ieee695/record_codes.h"

namespace quenmar::ieee695 {
namespace {

// 0x81-0x84: that many value bytes follow, most significant first.
std::uint32_t ReadNumberBytes(Cursor& cursor, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = (value << 8) | cursor.Byte();
  // A value cut short by the image's end is dropped, not returned in part; for 0x82 0x12 0x34 the
  // loop gives 0x1234.
  return cursor.ended() ? 0 : value;
}

// A first byte that no accepted form begins with: it goes alone, or with the
// second byte of the record code it begins.
void SkipUnknownForm(Cursor& cursor, std::uint8_t first) {
  if (IsTwoByteCodeLead(first)) cursor.Byte();
}

}  // namespace

bool Cursor::Has(std::size_t count) {
  if (ended_) return false;
  if (reader_->Contains(position_, count)) return true;
  ended_ = true;
  return false;
}

std::uint8_t Cursor::Byte() {
  if (!Has(1)) return 0;
  return reader_->U8(position_++);
}

void Cursor::Skip(std::size_t count) {
  if (Has(count)) position_ += count;
}

int Cursor::PeekByte() {
  if (!Has(1)) return -1;
  return reader_->U8(position_);
}

void Cursor::Take(std::size_t count, IeeeName& dest) {
  if (!Has(count)) {
    dest.clear();
    return;
  }
  const std::span<const std::uint8_t> bytes =
      reader_->Bytes(position_, std::min(count, IeeeName::kMaxChars));
  dest.assign({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  // A count of 300 keeps 255 characters but moves 300, so the next record is still found.
  position_ += count;
}

std::uint32_t ReadRecordCode(Cursor& cursor) {
  const std::uint8_t first = cursor.Byte();
  // Past the end Byte gives 0, so ended() must tell that apart from a real zero byte.
  if (!IsTwoByteCodeLead(first)) return cursor.ended() ? std::uint32_t{kCodeNone} : first;
  const std::uint8_t second = cursor.Byte();
  return cursor.ended() ? kCodeNone : (std::uint32_t{first} << 8) | second;
}

std::uint32_t ReadNumber(Cursor& cursor) {
  const std::uint8_t first = cursor.Byte();
  if (first <= 0x7F) return first;
  if (first <= 0x84) return ReadNumberBytes(cursor, first - 0x80u);
  SkipUnknownForm(cursor, first);
  return 0;
}

void ReadName(Cursor& cursor, IeeeName& name) {
  name.clear();
  const std::uint8_t first = cursor.Byte();
  std::size_t length = 0;
  if (first <= 0x7F) {
    length = first;
  } else if (first == 0xDE) {
    length = ReadNumberBytes(cursor, 1);
  } else if (first == 0xDF) {
    length = ReadNumberBytes(cursor, 2);
  } else if (first <= 0x84) {
    // The value bytes are consumed though unused, so that the next field starts after them.
    ReadNumberBytes(cursor, first - 0x80u);
    return;
  } else {
    SkipUnknownForm(cursor, first);
    return;
  }
  cursor.Take(length, name);
}

IeeeName ReadName(Cursor& cursor) {
  IeeeName name;
  ReadName(cursor, name);
  return name;
}

}  // namespace quenmar::ieee695
