#pragma once
// A unit converted ahead of its turn, on a second thread: everything the
// writing walk needs to put it into the output exactly where and as the unit
// would have gone had it converted the unit itself. What depends on earlier
// units (the member store's ranges and count, the structure-variable list,
// the member limit) is left to the writing walk; everything else is done.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "dwarf/symbols/symbol_record.h"
#include "dwarf/symbols/symbol_writer.h"
#include "platform/large_block.h"

namespace quenmar::dwarf {

/// A structure symbol whose LinkStructure waits for its turn: the
/// StructureLink as the helper took it, with record 0 and the member list
/// copied out of the working table, and where the range digits stand in the
/// symbol's text.
struct HeldStructure {
  SymbolRecord symbol;           // record 0 as linking reads it (without rows)
  std::size_t members_first = 0; // its member list in HeldUnit::members
  std::size_t member_count = 0;
  FixedText<34> first_member_struct;
  std::uint64_t token = 0;       // the kept expansion the list is, or 0
  std::uint64_t run_key = 0;     // MemberStore::RunKey of the list
  MemberRanges ranges;           // as the records held them
  MemberRangeSpot symbol_spot;   // in the symbol's text, relative to its start
  MemberRangeSpot copy_spot;     // the first static copy's
};

/// One step of the unit's output, in the order the walk made them.
struct HeldEvent {
  enum class Kind : std::uint8_t {
    kMessage,    // messages[item]
    kSymbol,     // a written symbol: text [text_begin, text_end)
    kStructure,  // structures[item], text [text_begin, text_end)
    kTimeOver,   // the unit ran over its time budget after `item` ms
  };
  Kind kind = Kind::kMessage;
  std::uint32_t item = 0;
  std::size_t text_begin = 0;
  std::size_t text_end = 0;
};

struct HeldUnit {
  bool abbreviations_found = false;  // false: no .debug_abbrev, the walk ends
  std::uint32_t spent_ms = 0;    // milliseconds the conversion took
  FixedText<257> unit_name;
  /// The unit's conversion started (with an empty unit context); else its
  /// progress line names the unit written before it.
  bool conversion_started = false;
  std::string text;              // record blocks, CR LF line ends
  std::vector<std::string> messages;
  /// Structures and member lists are kept at their size and refilled:
  /// members never have location rows, and linking reads none of record
  /// 0's, so a slot is refilled without its rows.
  std::vector<HeldStructure> structures;
  std::size_t structures_used = 0;
  /// Member records are large and a window of units holds thousands of
  /// them: large pools come in large blocks.
  std::vector<SymbolRecord, platform::LargeBlockAllocator<SymbolRecord>> members;
  std::size_t members_used = 0;
  std::vector<HeldEvent> events;

  /// The StructureLink of `held` for LinkStructure in the writing walk.
  StructureLink LinkOf(const HeldStructure& held) const {
    StructureLink link;
    link.symbol = &held.symbol;
    link.members.records = members.data() + held.members_first;
    link.members.count = held.member_count;
    link.members.first_struct = held.first_member_struct.view();
    link.members.token = held.token;
    link.members.key = held.run_key;
    link.ranges = held.ranges;
    return link;
  }

  void Clear() {
    abbreviations_found = false;
    spent_ms = 0;
    unit_name.clear();
    conversion_started = false;
    text.clear();
    messages.clear();
    structures_used = 0;
    members_used = 0;
    events.clear();
  }
};

}  // namespace quenmar::dwarf
