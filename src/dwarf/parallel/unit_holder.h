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
/// Each symbol takes EmitSymbol's steps 1 and 3 here (symbol_writer.h); a
/// structure's step 2 is held as its StructureLink for the writing walk.
class UnitHolder {
 public:
  UnitHolder(DebugInfoWalk& walk, std::vector<std::string>& held_messages);

  /// Converts the unit of the chain into `held`.
  void Convert(const ChainUnit& unit, HeldUnit& held);

 private:
  /// Where a held member list stands in HeldUnit::members.
  struct HeldMemberList {
    std::size_t first = 0;
    std::size_t count = 0;
    std::uint64_t run_key = 0;  // MemberStore::RunKey of the list
  };

  int HoldSymbol();
  void HoldTimeOver(std::uint32_t elapsed);
  void TakeMessages();
  HeldStructure& HoldStructure(const StructureLink& link);
  HeldMemberList HoldMembers(const MemberStore::MemberList& list);
  void HoldText(SymbolDecision decision, HeldEvent& event, HeldStructure* structure);

  DebugInfoWalk& walk_;
  std::vector<std::string>& held_messages_;
  HeldUnit* unit_ = nullptr;
  /// The lists held in this unit by the token of their kept expansion: the
  /// many symbols of one structure type share one copy.
  std::unordered_map<std::uint64_t, HeldMemberList> lists_by_token_;
};

}  // namespace quenmar::dwarf
