/*
 * Turns one unit of the chain into a list of events, with its text, messages, structures and
 * member records in pools beside it. Convert runs ReadUnit, and the two callbacks set on the walk
 * append to the current unit as the walk goes. Each callback first moves the pending messages into
 * the unit, so the event list keeps the order in which things happened. Events and structures
 * refer to the pools by index, which stays valid when a pool grows.
 */
#include "dwarf/parallel/unit_holder.h"

#include <utility>

#include "dwarf/symbols/symbol_writer.h"

namespace quenmar::dwarf {
namespace {

HeldEvent EventOf(HeldEvent::Kind kind, std::size_t item) {
  HeldEvent event;
  event.kind = kind;
  event.item = static_cast<std::uint32_t>(item);
  return event;
}

// A spot noted in one record block, placed in the symbol's text, where the
// block starts at `block_start`.
MemberRangeSpot SpotInSymbolText(MemberRangeSpot spot, std::size_t block_start) {
  spot.mebtop_begin += block_start;
  spot.mebtop_end += block_start;
  spot.mebend_begin += block_start;
  spot.mebend_end += block_start;
  return spot;
}

}  // namespace

UnitHolder::UnitHolder(DebugInfoWalk& walk, std::vector<std::string>& held_messages)
    : walk_(walk), held_messages_(held_messages) {
  // Both callbacks capture this holder's address, so it must stay in place for as long as the walk
  // may call them.
  walk_.emit = [this](DebugInfoWalk&) { return HoldSymbol(); };
  walk_.time_over = [this](DebugInfoWalk&, std::uint32_t elapsed) { HoldTimeOver(elapsed); };
}

void UnitHolder::Convert(const ChainUnit& chain_unit, HeldUnit& unit) {
  unit.Clear();
  unit_ = &unit;
  // The kept entries are positions in the previous unit's member pool and mean nothing in this
  // one.
  lists_by_token_.clear();
  const std::uint64_t resets_before = walk_.units_reset;
  const std::uint32_t before = walk_.clock();
  unit.abbreviations_found = ReadUnit(walk_, chain_unit);
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
  // ms.
  unit.spent_ms = walk_.clock() - before;
  unit.conversion_started = walk_.units_reset != resets_before;
  // Takes the messages put after the last symbol, which no later callback would pick up.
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

// EmitSymbol's steps 1 and 3; a structure's step 2 waits in its
// HeldStructure for the writing walk (WriteHeldUnit).
int UnitHolder::HoldSymbol() {
  TakeMessages();
  SymbolState& state = walk_.state;
  const SymbolDecision decision = DecideSymbol(walk_.dwarf, state);
  if (decision == SymbolDecision::kDropped) return 0;
  HeldEvent event = EventOf(HeldEvent::Kind::kSymbol, 0);
  HeldStructure* structure = nullptr;
  if (decision == SymbolDecision::kStructure) {
    // The index is read before HoldStructure raises structures_used, so it names the slot about to
    // be filled.
    event = EventOf(HeldEvent::Kind::kStructure, unit_->structures_used);
    structure = &HoldStructure(StructureLinkOf(state));
  }
  HoldText(decision, event, structure);
  unit_->events.push_back(event);
  return 1;
}

void UnitHolder::HoldText(SymbolDecision decision, HeldEvent& event, HeldStructure* structure) {
  std::string& text = unit_->text;
  event.text_begin = text.size();
  FormatSymbol(walk_.dwarf, walk_.state, decision,
               [&](const CrLfText& block, std::size_t table_index, const MemberRangeSpot* spot) {
                 if (spot != nullptr) {
                   MemberRangeSpot& held =
                       table_index == 0 ? structure->symbol_spot : structure->copy_spot;
                   // Must run before the append, while text.size() is still where this block
                   // starts. With the symbol's text at 1000 and 1300 characters held, a spot at 40
                   // in the block becomes 340.
                   held = SpotInSymbolText(*spot, text.size() - event.text_begin);
                 }
                 text.append(block.view());
               });
  event.text_end = text.size();
}

// The link copied out of the working table, which the next symbol refills:
// record 0 without its rows (linking reads none) and the member list.
HeldStructure& UnitHolder::HoldStructure(const StructureLink& link) {
  std::vector<HeldStructure>& structures = unit_->structures;
  if (unit_->structures_used == structures.size()) structures.emplace_back();
  HeldStructure& held = structures[unit_->structures_used++];
  CopyRecordWithoutRows(held.symbol, *link.symbol);
  const HeldMemberList members = HoldMembers(link.members);
  held.members_first = members.first;
  held.member_count = members.count;
  held.first_member_struct = link.members.first_struct;
  held.token = link.members.token;
  held.run_key = members.run_key;
  held.ranges = link.ranges;
  // A reused slot still has the spots of an earlier symbol, and HoldText sets only those the
  // formatter reports.
  held.symbol_spot = MemberRangeSpot{};
  held.copy_spot = MemberRangeSpot{};
  return held;
}

UnitHolder::HeldMemberList UnitHolder::HoldMembers(const MemberStore::MemberList& list) {
  // Token 0 marks a list that is no kept expansion, so such lists are copied each time and never
  // shared.
  if (list.token != 0) {
    if (const auto found = lists_by_token_.find(list.token); found != lists_by_token_.end()) {
      return found->second;
    }
  }
  auto& members = unit_->members;
  // The writing walk files the list under its run key: the hash of its
  // records is worked out here, on the helper's thread, once per list.
  const HeldMemberList held{unit_->members_used, list.count, MemberStore::RunKey(list)};
  // The pool only grows: with 10 records used, a list of 5 needs size 15, and a larger pool from
  // an earlier unit is left as it is.
  if (members.size() < held.first + held.count) members.resize(held.first + held.count);
  for (std::size_t i = 0; i < held.count; ++i) {
    CopyRecordWithoutRows(members[held.first + i], list.Member(i));
  }
  unit_->members_used += held.count;
  if (list.token != 0) lists_by_token_.emplace(list.token, held);
  return held;
}

}  // namespace quenmar::dwarf
