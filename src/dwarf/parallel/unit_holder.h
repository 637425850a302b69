#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/parallel/held_unit.h"

namespace quenmar::dwarf {

/// Converts units into HeldUnits instead of writing them. It takes over the
/// emitter and the time-over report of a walk of its own, whose run holds
/// its messages in `held_messages` (they belong between the unit's symbols).
class UnitHolder {
 public:
  UnitHolder(DebugInfoWalk& walk, std::vector<std::string>& held_messages);

  /// Converts the unit at `pos` into `unit`.
  void Convert(std::size_t pos, HeldUnit& unit);

 private:
  struct HeldList {
    std::size_t first = 0;
    std::size_t count = 0;
  };

  int HoldSymbol();
  void HoldTimeOver(std::uint32_t elapsed);
  void TakeMessages();
  HeldStructure& HoldStructure();
  HeldList HoldMembers(const MemberStore::MemberList& list);
  void HoldText(HeldEvent& event, HeldStructure* structure);

  DebugInfoWalk& walk_;
  std::vector<std::string>& held_messages_;
  HeldUnit* unit_ = nullptr;
  /// The lists held in this unit by the token of their kept expansion: the
  /// many symbols of one structure type share one copy.
  std::unordered_map<std::uint64_t, HeldList> lists_by_token_;
};

}  // namespace quenmar::dwarf
