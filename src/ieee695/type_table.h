#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ieee695/encoding.h"

namespace quenmar::ieee695 {

/// A member of a structure, union or enumeration, or a function argument
/// (which has only a type index).
struct TypeMember {
  IeeeName name;
  std::uint32_t type_index = 0;
  std::uint32_t value = 0;  // offset in a structure or union, an enumerator's value
};

/// One type of the current BB1 block: an NN record's index and name and the
/// TY record that defines it.
struct TypeEntry {
  std::uint32_t nn_index = 0;
  IeeeName name;
  std::uint32_t ty_index = 0;
  std::uint8_t letter = 0;
  std::uint32_t referenced = 0;  // pointee, typedef target, element, bit-field base, result
  std::uint16_t size = 0;        // structure size, array high bound, bit count, argument count
  std::vector<TypeMember> members;
};

/// The types of one BB1 block: the completed entries in the order of their
/// TY records, and the entry being built from the records read since.
class IeeeTypeTable {
 public:
  /// Member lists hold at most this many entries; later ones are read over.
  static constexpr std::size_t kMaxMembers = 65535;

  void Reset();
  TypeEntry& building() { return building_; }
  /// Appends the entry being built and starts a new empty one.
  void Complete();
  /// The first completed entry whose TY index is `ty_index`, or null.
  const TypeEntry* FindTypeEntry(std::uint32_t ty_index) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<TypeEntry> entries_;
  std::unordered_map<std::uint32_t, std::size_t> first_by_index_;
  TypeEntry building_;
};

}  // namespace quenmar::ieee695
