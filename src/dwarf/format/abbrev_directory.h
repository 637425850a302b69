#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenmar::dwarf {

/// One (attribute, form) pair of an abbreviation declaration.
struct AttributeSpec {
  std::uint32_t attribute = 0;
  std::uint32_t form = 0;
  /// The value of a DW_FORM_implicit_const attribute, which lives in the
  /// abbreviation instead of the entry.
  std::int32_t implicit_const = 0;
};

/// An abbreviation declaration as the walk reads it from its slot: the tag is
/// the byte after the code's first byte and the attribute/form pairs start at the
/// fourth byte, so only one-byte codes and tags read as written.
struct Declaration {
  bool present = false;
  std::size_t position = 0;  // image position of the code's first byte
  std::uint32_t tag = 0;
  bool has_children = false;
  std::vector<AttributeSpec> attribute_specs;
};

/// Codes above this find no declaration in a foreign unit: a table of that
/// many declarations is far beyond what a compiler writes for one unit.
inline constexpr std::uint32_t kMaxForeignAbbrevCode = 65535;

inline constexpr std::size_t kAbbrevSlots = 256;

/// The 256-slot directory of one unit's abbreviations, keyed by the first
/// byte of each code. Refilled for every unit; the attribute lists keep their
/// capacity from unit to unit.
///
/// A foreign unit (GCC, LLVM) is read by whole codes and tags instead: its
/// declarations are kept by code, as many as the table holds.
class AbbrevDirectory {
 public:
  void Clear(bool foreign = false) {
    for (Declaration& slot : slots_) {
      slot.present = false;
      slot.attribute_specs.clear();
    }
    for (std::size_t code = 0; code < by_code_used_; ++code) {
      by_code_[code].present = false;
      by_code_[code].attribute_specs.clear();
    }
    by_code_used_ = 0;
    foreign_ = foreign;
  }
  bool foreign() const { return foreign_; }
  Declaration& Slot(std::size_t first_byte) { return slots_[first_byte]; }
  /// The declaration kept for a whole code in a foreign unit; null for codes
  /// beyond kMaxForeignAbbrevCode.
  Declaration* CodeSlot(std::uint32_t code) {
    if (code > kMaxForeignAbbrevCode) return nullptr;
    if (code >= by_code_.size()) by_code_.resize(std::size_t{code} + 1);
    by_code_used_ = std::max(by_code_used_, std::size_t{code} + 1);
    return &by_code_[code];
  }
  /// The declaration of `code`, or null: codes of 256 and above find no slot
  /// (in a foreign unit: codes without a declaration).
  const Declaration* Find(std::uint32_t code) const {
    if (foreign_) {
      if (code == 0 || code >= by_code_used_ || !by_code_[code].present) return nullptr;
      return &by_code_[code];
    }
    if (code == 0 || code >= kAbbrevSlots || !slots_[code].present) return nullptr;
    return &slots_[code];
  }

 private:
  std::array<Declaration, kAbbrevSlots> slots_;
  std::vector<Declaration> by_code_;
  std::size_t by_code_used_ = 0;
  bool foreign_ = false;
};

}  // namespace quenmar::dwarf
