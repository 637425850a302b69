#include "dwarf/parallel/held_unit_writer.h"

#include <array>
#include <string_view>

#include "common/text_append.h"
#include "dwarf/symbols/symbol_writer.h"

namespace quenmar::dwarf {
namespace {

// One number of the text to write in place of the digits at [begin, end).
struct Replacement {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int32_t value = 0;
};

void AddRange(std::array<Replacement, 4>& list, std::size_t& count, const MemberRangeSpot& spot,
              std::int32_t mebtop, std::int32_t mebend) {
  if (!spot.found) return;
  list[count++] = Replacement{spot.mebtop_begin, spot.mebtop_end, mebtop};
  list[count++] = Replacement{spot.mebend_begin, spot.mebend_end, mebend};
}

// Writes `text` with the range digits of record 0 and of the first static
// copy replaced by the ranges that linking gave them.
void WriteWithRanges(OutputFile& file, std::string_view text, const HeldStructure& held,
                     std::int32_t copy_mebtop, std::int32_t copy_mebend) {
  std::array<Replacement, 4> list;
  std::size_t count = 0;
  AddRange(list, count, held.symbol_spot, held.symbol.mebtop, held.symbol.mebend);
  AddRange(list, count, held.copy_spot, copy_mebtop, copy_mebend);  // record 0's text comes first
  std::size_t written = 0;
  for (std::size_t i = 0; i < count; ++i) {
    file.WriteCrLfText(text.substr(written, list[i].begin - written));
    TextLine digits;
    file.WriteCrLfText(digits.Signed(list[i].value).view());
    written = list[i].end;
  }
  file.WriteCrLfText(text.substr(written));
}

// LinkStructure and the writing of EmitSymbol for a structure held with
// its text; false when it is a structure variable already written.
bool WriteHeldStructure(DebugInfoWalk& walk, HeldUnit& unit, HeldStructure& held,
                        std::string_view text) {
  DwarfRun& dwarf = walk.dwarf;
  if (!StructVariableIsNew(dwarf, held.symbol)) return false;
  std::int32_t copy_mebtop = held.copy_mebtop;
  std::int32_t copy_mebend = held.copy_mebend;
  if (dwarf.members.exists()) {
    MemberStore::MemberList list;
    list.records = unit.members.data() + held.members_first;
    list.count = held.member_count;
    list.first_struct = held.first_struct.view();
    list.token = held.token;
    dwarf.members.LinkMemberList(list, held.symbol);
    copy_mebtop = held.symbol.mebtop;
    copy_mebend = held.symbol.mebend;
  }
  WriteWithRanges(walk.file, text, held, copy_mebtop, copy_mebend);
  return true;
}

// One step of the unit; false when the unit ends there.
bool WriteHeldEvent(DebugInfoWalk& walk, HeldUnit& unit, const HeldEvent& event) {
  RunContext& run = walk.run();
  const std::string_view text =
      std::string_view(unit.text).substr(event.text_begin, event.text_end - event.text_begin);
  switch (event.kind) {
    case HeldEvent::Kind::kMessage:
      run.PutMessage(unit.messages[event.item]);
      return true;
    case HeldEvent::Kind::kSymbol:
      walk.file.WriteCrLfText(text);
      run.CountSymbol();
      return !MemberLimitReached(walk);
    case HeldEvent::Kind::kStructure:
      if (WriteHeldStructure(walk, unit, unit.structures[event.item], text)) run.CountSymbol();
      return !MemberLimitReached(walk);
    case HeldEvent::Kind::kTimeOver:
      PostTimeOver(walk, event.item);
      return false;
  }
  return true;
}

}  // namespace

std::size_t WriteHeldUnit(DebugInfoWalk& walk, HeldUnit& unit, std::size_t pos, int unit_number) {
  if (unit.next == 0) return 0;
  std::string progress = UnitProgressStart(pos, unit_number);
  if (unit.started) walk.unit.unit_name = unit.unit_name;
  for (const HeldEvent& event : unit.events) {
    if (!WriteHeldEvent(walk, unit, event)) break;
  }
  PostUnitProgress(walk, std::move(progress), unit.spent, walk.unit.unit_name);
  return unit.next;
}

}  // namespace quenmar::dwarf
