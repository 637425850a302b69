#pragma once
// Debugging information entries composed attribute by attribute, their
// abbreviations found or added per unit the way GCC numbers them (in order
// of first use), and the deduplicated string sections they point into.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "generate/dwarf_codes.h"
#include "generate/gen_bytes.h"

namespace quenmar::generate {

struct AttributeForm {
  std::uint16_t attr;
  std::uint8_t form;
  std::int32_t implicit = 0;  // the value of a DW_FORM_implicit_const
  auto operator<=>(const AttributeForm&) const = default;
};

struct AbbrevShape {
  std::uint16_t tag;
  bool children;
  std::vector<AttributeForm> forms;
  auto operator<=>(const AbbrevShape&) const = default;
};

/// One entry being composed: its abbreviation shape and its value bytes.
class Entry {
 public:
  Entry(std::uint16_t tag, bool children, bool big_endian)
      : shape_{tag, children, {}}, values_(big_endian) {}

  Entry& Data1(std::uint16_t attr, std::uint32_t v) {
    Add(attr, kData1).U8(v);
    return *this;
  }
  Entry& Data2(std::uint16_t attr, std::uint32_t v) {
    Add(attr, kData2).U16(v);
    return *this;
  }
  Entry& Data4(std::uint16_t attr, std::uint32_t v) {
    Add(attr, kData4).U32(v);
    return *this;
  }
  Entry& Sdata(std::uint16_t attr, std::int32_t v) {
    Add(attr, kSdata).SLEB(v);
    return *this;
  }
  /// An unsigned constant in the smallest of data1, data2 and data4.
  Entry& Constant(std::uint16_t attr, std::uint32_t v);
  Entry& Addr(std::uint16_t attr, std::uint32_t v) {
    Add(attr, kAddr).U32(v);
    return *this;
  }
  Entry& Addrx(std::uint16_t attr, std::uint32_t index) {
    Add(attr, kAddrx).ULEB(index);
    return *this;
  }
  Entry& SecOffset(std::uint16_t attr, std::uint32_t v) {
    Add(attr, kSecOffset).U32(v);
    return *this;
  }
  Entry& Flag(std::uint16_t attr) {
    Add(attr, kFlagPresent);
    return *this;
  }
  Entry& Implicit(std::uint16_t attr, std::int32_t v);
  Entry& String(std::uint16_t attr, const std::string& text) {
    Add(attr, kString).CString(text);
    return *this;
  }
  Entry& Strp(std::uint16_t attr, std::uint32_t offset) {
    Add(attr, kStrp).U32(offset);
    return *this;
  }
  Entry& LineStrp(std::uint16_t attr, std::uint32_t offset) {
    Add(attr, kLineStrp).U32(offset);
    return *this;
  }
  /// A string index in strx1, or strx2 from index 256 on.
  Entry& Strx(std::uint16_t attr, std::uint32_t index) {
    if (index < 0x100) {
      Add(attr, kStrx1).U8(index);
    } else {
      Add(attr, kStrx2).U16(index);
    }
    return *this;
  }
  Entry& Exprloc(std::uint16_t attr, const std::vector<std::uint8_t>& expr);
  /// A unit-relative reference; `ref_at` tells where its value lies when it
  /// has to be patched (a forward reference, a sibling).
  Entry& Ref4(std::uint16_t attr, std::uint32_t target);
  std::size_t last_ref_at() const { return last_ref_at_; }

  const AbbrevShape& shape() const { return shape_; }
  const ByteSink& values() const { return values_; }

 private:
  ByteSink& Add(std::uint16_t attr, std::uint8_t form) {
    shape_.forms.push_back({attr, form, 0});
    return values_;
  }

  AbbrevShape shape_;
  ByteSink values_;
  std::size_t last_ref_at_ = 0;
};

/// The abbreviation table of one unit: codes given in order of first use.
class AbbrevTable {
 public:
  std::uint32_t CodeOf(const AbbrevShape& shape);
  std::uint32_t size() const { return static_cast<std::uint32_t>(order_.size()); }
  void WriteTo(ByteSink& out) const;

 private:
  std::map<AbbrevShape, std::uint32_t> codes_;
  std::vector<const AbbrevShape*> order_;
};

/// A string section (.debug_str, .debug_line_str) whose equal strings share
/// one copy, as the linker's merging of string sections leaves them.
class StringPool {
 public:
  std::uint32_t OffsetOf(const std::string& text);
  std::vector<std::uint8_t>& bytes() { return out_.bytes(); }

 private:
  std::unordered_map<std::string, std::uint32_t> offsets_;
  ByteSink out_;
};

}  // namespace quenmar::generate
