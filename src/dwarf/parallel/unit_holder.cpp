#include "dwarf/parallel/unit_holder.h"

#include <utility>

#include "common/crlf_text.h"
#include "dwarf/symbols/symbol_writer.h"

namespace quenmar::dwarf {
namespace {

HeldEvent EventOf(HeldEvent::Kind kind, std::size_t item) {
  HeldEvent event;
  event.kind = kind;
  event.item = static_cast<std::uint32_t>(item);
  return event;
}

MemberRangeSpot MovedBy(MemberRangeSpot spot, std::size_t offset) {
  spot.mebtop_begin += offset;
  spot.mebtop_end += offset;
  spot.mebend_begin += offset;
  spot.mebend_end += offset;
  return spot;
}

}  // namespace

UnitHolder::UnitHolder(DebugInfoWalk& walk, std::vector<std::string>& held_messages)
    : walk_(walk), held_messages_(held_messages) {
  walk_.emit = [this](DebugInfoWalk&) { return HoldSymbol(); };
  walk_.time_over = [this](DebugInfoWalk&, std::uint32_t elapsed) { HoldTimeOver(elapsed); };
}

void UnitHolder::Convert(std::size_t pos, HeldUnit& unit) {
  unit.Clear();
  unit_ = &unit;
  lists_by_token_.clear();
  const std::uint64_t resets_before = walk_.units_reset;
  const std::uint32_t before = walk_.clock();
  unit.next = ReadUnitHeader(walk_, pos);
  unit.spent = walk_.clock() - before;
  unit.started = walk_.units_reset != resets_before;
  TakeMessages();
  unit.unit_name = walk_.unit.unit_name;
  unit_ = nullptr;
}

void UnitHolder::TakeMessages() {
  for (std::string& message : held_messages_) {
    unit_->events.push_back(EventOf(HeldEvent::Kind::kMessage, unit_->messages.size()));
    unit_->messages.push_back(std::move(message));
  }
  held_messages_.clear();
}

void UnitHolder::HoldTimeOver(std::uint32_t elapsed) {
  TakeMessages();
  unit_->events.push_back(EventOf(HeldEvent::Kind::kTimeOver, elapsed));
}

// What EmitSymbol does up to the writing; a structure's linking is left to
// the writing walk, which fills in its range digits.
int UnitHolder::HoldSymbol() {
  TakeMessages();
  SymbolState& state = walk_.state;
  if (!SymbolWanted(walk_.dwarf, state)) return 0;
  HeldEvent event = EventOf(HeldEvent::Kind::kSymbol, 0);
  HeldStructure* structure = nullptr;
  if ((state.table[0].kind & kKindStruct) != 0) {
    event = EventOf(HeldEvent::Kind::kStructure, unit_->structures_used);
    structure = &HoldStructure();
  }
  HoldText(event, structure);
  unit_->events.push_back(event);
  return 1;
}

void UnitHolder::HoldText(HeldEvent& event, HeldStructure* structure) {
  std::string& text = unit_->text;
  event.text_begin = text.size();
  ForEachSymbolRecord(walk_.state, [&](SymbolRecord& record, const SymbolRecord* next, int index,
                                       std::size_t table_index) {
    CrLfText block;
    MemberRangeSpot spot;
    const bool ranged =
        structure != nullptr && (table_index == 0 || table_index == kStaticCopyBase);
    if (!FormatSymbolRecord(walk_.dwarf, block, record, next, index, ranged ? &spot : nullptr)) {
      return;
    }
    if (spot.found) {
      MemberRangeSpot& held = table_index == 0 ? structure->symbol_spot : structure->copy_spot;
      held = MovedBy(spot, text.size() - event.text_begin);
    }
    text.append(block.view());
  });
  event.text_end = text.size();
}

// Record 0 and the member list as LinkStructure would link them; the member
// names are then emptied as it empties them.
HeldStructure& UnitHolder::HoldStructure() {
  std::vector<HeldStructure>& structures = unit_->structures;
  if (unit_->structures_used == structures.size()) structures.emplace_back();
  HeldStructure& held = structures[unit_->structures_used++];
  SymbolState& state = walk_.state;
  CopyRecordWithoutRows(held.symbol, state.table[0]);
  const MemberStore::MemberList list = MemberStore::ListOf(state);
  const HeldList members = HoldMembers(list);
  held.members_first = members.first;
  held.member_count = members.count;
  held.first_struct = state.tag_a;
  held.token = list.token;
  held.symbol_spot = MemberRangeSpot{};
  held.copy_spot = MemberRangeSpot{};
  const SymbolRecord& first_copy = std::as_const(state.table)[kStaticCopyBase];
  held.copy_mebtop = first_copy.mebtop;
  held.copy_mebend = first_copy.mebend;
  ClearMemberNames(state);
  return held;
}

UnitHolder::HeldList UnitHolder::HoldMembers(const MemberStore::MemberList& list) {
  if (list.token != 0) {
    if (const auto found = lists_by_token_.find(list.token); found != lists_by_token_.end()) {
      return found->second;
    }
  }
  auto& members = unit_->members;
  const HeldList held{unit_->members_used, list.count};
  if (members.size() < held.first + held.count) members.resize(held.first + held.count);
  for (std::size_t i = 0; i < held.count; ++i) {
    CopyRecordWithoutRows(members[held.first + i], list.Member(i));
  }
  unit_->members_used += held.count;
  if (list.token != 0) lists_by_token_.emplace(list.token, held);
  return held;
}

}  // namespace quenmar::dwarf
