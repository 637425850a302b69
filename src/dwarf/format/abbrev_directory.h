#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenmar::dwarf {

/// One (attribute, form) pair of an abbreviation declaration.
struct AttributeSpec {
  std::uint32_t attribute = 0;
  std::uint32_t form = 0;
};

/// An abbreviation declaration as the walk reads it from its slot: the tag is
/// the byte after the code's first byte and the attribute/form pairs start at the
/// fourth byte, so only one-byte codes and tags read as written.
struct Declaration {
  bool present = false;
  std::size_t position = 0;  // image position of the code's first byte
  std::uint32_t tag = 0;
  std::vector<AttributeSpec> attribute_specs;
};

inline constexpr std::size_t kAbbrevSlots = 256;

/// The 256-slot directory of one unit's abbreviations, keyed by the first
/// byte of each code. Refilled for every unit; the attribute lists keep their
/// capacity from unit to unit.
class AbbrevDirectory {
 public:
  void Clear() {
    for (Declaration& slot : slots_) {
      slot.present = false;
      slot.attribute_specs.clear();
    }
  }
  Declaration& Slot(std::size_t first_byte) { return slots_[first_byte]; }
  /// The declaration of `code`, or null: codes of 256 and above find no slot.
  const Declaration* Find(std::uint32_t code) const {
    if (code == 0 || code >= kAbbrevSlots || !slots_[code].present) return nullptr;
    return &slots_[code];
  }

 private:
  std::array<Declaration, kAbbrevSlots> slots_;
};

}  // namespace quenmar::dwarf
