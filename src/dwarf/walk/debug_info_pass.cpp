#include <algorithm>
#include <memory>

#include "common/dump_format.h"
#include "dwarf/format/dwarf_names.h"
#include "dwarf/format/unit_dialect.h"
#include "dwarf/format/unit_header.h"
#include "dwarf/passes.h"
#include "dwarf/symbols/symbol_writer.h"
#include "dwarf/walk/debug_info_walk.h"
#include "platform/front_end_slot.h"

namespace quenmar::dwarf {
namespace {

// Below this much .debug_info the helpers' fixed costs (their own tables and
// a window of held units filled for the first time) outweigh what they save.
constexpr std::size_t kHelperMinimumInfoBytes = std::size_t{16} << 20;

// Past this many threads the writing walk, which puts every unit into the
// output, cannot keep up, and each helper's window of held units costs
// memory.
constexpr unsigned kMostWalkThreads = 8;

// The helpers the walk takes: none under a trace, which follows the walk
// entry by entry, nor on a small section or a single unit.
std::size_t HelperCount(const DwarfRun& dwarf) {
  const elf::SectionHeader* info = dwarf.inputs.elf.Section(dwarf.inputs.elf.dwarf.debug_info);
  if (!TraceStaysOff(dwarf.run.options()) || info == nullptr ||
      info->sh_size < kHelperMinimumInfoBytes) {
    return 0;
  }
  const std::size_t threads = std::min(dwarf.walk_threads, kMostWalkThreads);
  const std::size_t units = dwarf.inputs.units.units.size();
  if (threads < 2 || units < 2) return 0;
  return std::min(threads, units) - 1;
}

bool TriggerAt(const ConvertOptions& options, std::size_t offset) {
  return options.trace_trigger != kOff && options.trace_position == offset;
}

// Converts one top-level entry; false when the unit's conversion must end.
bool WalkEntry(DebugInfoWalk& walk, std::size_t& pos, std::size_t& current,
               std::uint32_t start_time) {
  RunContext& run = walk.run();
  const ConvertOptions& options = run.options();
  const std::size_t offset = pos - walk.section_start;
  std::uint32_t code = 0;
  const Declaration* decl = nullptr;
  pos = ReadEntryCode(walk, pos, code, decl);
  std::string tag_name = "Null entry";
  if (decl != nullptr) TagName(run, tag_name, decl->tag);
  run.TraceFormat(&walk.file, "/[0x%04X] Tag[%s] Used .debug_addrev Section[% 3d] *\n",
                  static_cast<unsigned>(offset), tag_name.c_str(), code);
  if (decl == nullptr) return true;
  if (TriggerAt(options, offset)) run.SwitchTraceOn();

  walk.top_entry_offset = static_cast<std::uint32_t>(offset);
  pos = ConvertEntry(walk, pos, *decl, 0, current, 0);

  const std::uint32_t elapsed = walk.clock() - start_time;
  if (elapsed >= kUnitTimeBudgetMs && TraceStaysOff(options)) {
    walk.time_over(walk, elapsed);
    return false;
  }
  if (walk.state.alive()) {
    CompleteSizes(walk);
    if (walk.emit(walk) == 1) run.CountSymbol();
  }
  ResetSymbolState(walk);
  return !MemberLimitReached(walk);
}

void TraceUnitHeader(DebugInfoWalk& walk, const UnitHeader& header) {
  RunContext& run = walk.run();
  const ByteReader& reader = walk.reader();
  const std::size_t at = header.offset;
  DumpFieldLine(run, &walk.file, "/length", reader, at, 1, 4);
  DumpFieldLine(run, &walk.file, "/version", reader, at + kUnitVersionAt, 1, 2);
  DumpFieldLine(run, &walk.file, "/offset", reader, at + header.layout.abbrev_offset_at, 1, 4);
  DumpFieldLine(run, &walk.file, "/size", reader, at + header.layout.address_size_at, 1, 1);
}

}  // namespace

void PostTimeOver(DebugInfoWalk& walk, std::uint32_t elapsed) {
  walk.run().PutMessage(FormatText("unit[%s] Struct MemberSize[%d] time over[%dmsec]!!\n",
                                   walk.unit.unit_name.c_str(),
                                   static_cast<int>(walk.dwarf.members.count()),
                                   static_cast<int>(elapsed)));
}

// Reaching the limit ends the unit once; with -x and -z on the store no
// longer grows, so later units are walked whole and write their symbols
// without members (ending every later unit after its compile-unit entry
// would lose all their symbols).
bool MemberLimitReached(DebugInfoWalk& walk) {
  const std::size_t count = walk.dwarf.members.count();
  if (count < kMemberStoreLimit || !MembersStillStored(walk.run().options(), walk.state)) {
    return false;
  }
  walk.run().PutMessage(
      FormatText("Struct MemberSize[%d] limit over!!\n", static_cast<int>(count)));
  walk.state.member_limit_reached = true;
  return true;
}

DebugInfoWalk::DebugInfoWalk(DwarfRun& dwarf_run, OutputFile& symbol_file)
    : dwarf(dwarf_run),
      file(symbol_file),
      clock(platform::TickCountMilliseconds),
      emit([](DebugInfoWalk& walk) { return EmitSymbol(walk.dwarf, walk.state, walk.file); }),
      time_over(PostTimeOver) {}

void WalkUnit(DebugInfoWalk& walk) {
  RunContext& run = walk.run();
  const std::size_t first_entry = walk.unit_read.header.first_entry();
  const std::size_t unit_end = walk.unit_read.entries_end;
  run.TraceFormat(&walk.file, "/>>start[0x%08X] end[0x%08X] wide[0x%08X] info.address\n",
                  static_cast<unsigned>(first_entry), static_cast<unsigned>(unit_end),
                  static_cast<unsigned>(unit_end - first_entry));
  BuildEntryIndex(walk);
  if (walk.index.size() >= kMaxIndexedEntries) {
    run.PutMessage(FormatText("Tag Size[%d] limit over!!\n", static_cast<int>(walk.index.size())));
    return;
  }
  const std::size_t failing = CheckTypeCycles(walk);
  if (failing < walk.index.size()) {
    run.PutMessage(FormatText("Error!! self-destruct entry[0x%X] index[%d]\n",
                              walk.index[failing].offset, static_cast<int>(failing)));
    return;
  }
  const std::uint32_t start_time = walk.clock();
  ResetUnitState(walk);
  std::size_t current = 0;
  std::size_t pos = first_entry;
  while (pos < unit_end) {
    if (!WalkEntry(walk, pos, current, start_time)) return;
  }
}

bool ReadUnit(DebugInfoWalk& walk, const ChainUnit& unit) {
  TraceUnitHeader(walk, unit.header);
  walk.unit_read = MakeUnitReadContext(
      unit, walk.section_end, walk.dwarf.inputs.elf.dwarf.address_size, walk.dwarf.inputs.later);
  walk.state.exact_elf_names = walk.unit_read.finds_elf_symbols_by_exact_name();
  if (!ParseAbbreviations(walk, unit.header.abbrev_offset)) return false;
  // A type unit describes types that others name by signature; it holds
  // no symbol of its own.
  if (!unit.header.is_type_unit()) WalkUnit(walk);
  return true;
}

bool StartDebugInfo(DebugInfoWalk& walk) {
  const elf::ElfFile& elf = walk.dwarf.inputs.elf;
  const elf::SectionHeader* section = elf.Section(elf.dwarf.debug_info);
  if (section == nullptr || section->sh_offset == 0) return false;
  walk.section_start = section->sh_offset;
  walk.target = TargetFor(elf.header.e_machine);
  walk.section_end = walk.reader().ClampEnd(section->sh_offset, section->sh_size);
  return true;
}

std::string UnitProgressStart(std::size_t pos, int unit_number) {
  return FormatText("{0x%08X}.debug_info[%4d] ", static_cast<unsigned>(pos), unit_number);
}

void PostUnitProgress(DebugInfoWalk& walk, std::string progress, std::uint32_t spent,
                      const FixedText<257>& unit_name) {
  progress += FormatText("time[%4dms] Member[%8d] unit[%s]\n", static_cast<int>(spent),
                         static_cast<int>(walk.dwarf.members.count()), unit_name.c_str());
  walk.run().PutMessage(progress);
}

bool WalkUnitAt(DebugInfoWalk& walk, const ChainUnit& unit, int unit_number) {
  RunContext& run = walk.run();
  const std::size_t pos = unit.header.offset;
  if (TriggerAt(run.options(), pos - walk.section_start)) run.SwitchTraceOn();
  run.TraceFormat(&walk.file,
                  "/[0x%04X]<<<<<<<<<<<<<<<<<<<< .debug_info Section [% 3d] "
                  ">>>>>>>>>>>>>>>>>>>>\n",
                  static_cast<unsigned>(pos), unit_number);
  std::string progress = UnitProgressStart(pos, unit_number);
  const std::uint32_t before = walk.clock();
  const bool abbreviations_found = ReadUnit(walk, unit);
  const std::uint32_t spent = walk.clock() - before;
  if (!abbreviations_found) return false;
  PostUnitProgress(walk, std::move(progress), spent, walk.unit.unit_name);
  return true;
}

void WalkDebugInfo(DebugInfoWalk& walk) {
  if (!StartDebugInfo(walk)) return;
  const std::vector<ChainUnit>& units = walk.dwarf.inputs.units.units;
  for (std::size_t u = 0; u < units.size(); ++u) {
    // A unit that found no .debug_abbrev ends the walk.
    if (!WalkUnitAt(walk, units[u], static_cast<int>(u))) return;
  }
}

void GetDebugInfoAll(DwarfRun& dwarf, OutputFile& symbol_file) {
  auto walk = std::make_unique<DebugInfoWalk>(dwarf, symbol_file);
  if (const std::size_t helpers = HelperCount(dwarf); helpers > 0) {
    WalkDebugInfoWithHelpers(*walk, helpers);
  } else {
    WalkDebugInfo(*walk);
  }
}

}  // namespace quenmar::dwarf
