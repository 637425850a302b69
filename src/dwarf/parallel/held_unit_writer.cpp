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
              const MemberSpan& range) {
  if (!spot.found) return;
  list[count++] = Replacement{spot.mebtop_begin, spot.mebtop_end, range.top};
  list[count++] = Replacement{spot.mebend_begin, spot.mebend_end, range.end};
}

// Writes `text` with the range digits of record 0 and of the first static
// copy replaced by the ranges that linking gave them.
void WriteWithRanges(OutputFile& file, std::string_view text, const HeldStructure& held,
                     const MemberRanges& ranges) {
  std::array<Replacement, 4> list;
  std::size_t count = 0;
  AddRange(list, count, held.symbol_spot, ranges.symbol);
  AddRange(list, count, held.copy_spot, ranges.first_copy);  // record 0's text comes first
  std::size_t written = 0;
  for (std::size_t i = 0; i < count; ++i) {
    file.WriteCrLfText(text.substr(written, list[i].begin - written));
    TextLine digits;
    file.WriteCrLfText(digits.Signed(list[i].value).view());
    written = list[i].end;
  }
  file.WriteCrLfText(text.substr(written));
}

// EmitSymbol's step 2 for a structure held with its text, then the text
// with the linked ranges; false when it is a structure variable already
// written.
bool WriteHeldStructure(DebugInfoWalk& walk, const HeldUnit& unit, const HeldStructure& held,
                        std::string_view text) {
  StructureLink link = unit.LinkOf(held);
  if (!LinkStructure(walk.dwarf, link)) return false;
  WriteWithRanges(walk.file, text, held, link.ranges);
  return true;
}

// One step of the unit; false when the unit ends there.
bool WriteHeldEvent(DebugInfoWalk& walk, const HeldUnit& unit, const HeldEvent& event) {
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

bool WriteHeldUnit(DebugInfoWalk& walk, HeldUnit& unit, std::size_t pos, int unit_number) {
  if (!unit.abbreviations_found) return false;
  std::string progress = UnitProgressStart(pos, unit_number);
  if (unit.conversion_started) walk.unit.unit_name = unit.unit_name;
  for (const HeldEvent& event : unit.events) {
    if (!WriteHeldEvent(walk, unit, event)) break;
  }
  PostUnitProgress(walk, std::move(progress), unit.spent_ms, walk.unit.unit_name);
  return true;
}

}  // namespace quenmar::dwarf
